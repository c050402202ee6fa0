/*
 * Runs whole matches in the in-game scene and checks how they are started, decided and reported. A
 * test builds a MatchFixture, loads the scene, brings the phase from IN_DEPLOY through IN_BATTLE
 * to FINISHED_BATTLE, by play or by setting CurrentGamePhase directly, and reads the outcome from
 * the controller and from LastBattleResult. Reporters are replaced by lambdas that count calls and
 * answer or fail on demand. Campaign choices are made before Load, since the set-up reads them;
 * members of scene controllers are set after it, when those controllers exist.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "data/Flag.h"
#include "match/BattleController.h"
#include "match/BattleRules.h"
#include "match/CampaignController.h"
#include "match/MapData.h"
#include "match/MultiplayController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UIPopupAlert.h"
#include "units/CharacterState.h"
#include "units/UnitTemplate.h"

namespace {
// Each id belongs to one camp, and Select has to name that camp with it: the footman goes with
// ALLIANCE, the peon with HORDE. With the wrong camp the unit is not found and nothing is placed.
constexpr const char* kFootMan = "CharacterHumanFootMan";
constexpr const char* kPeon = "CharacterOrcPeon";

}  // namespace

// The start is refused as long as either side is empty, first with no units at all and then with
// team 1 alone, and the phase stays IN_DEPLOY. Only after that is the battle fought to its end.
TEST(IngameController, SandboxNeedsBothSidesAndTheResultFollowsSurvivingCost) {
    MatchFixture f(BattleType::SANDBOX);
    f.Load();
    EXPECT_FALSE(f.ingame()->TryStartBattle());
    EXPECT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.deploy_team_1")});
    f.Select(Camp::ALLIANCE, kFootMan);
    // The limit is raised far above the footman's cost, so that the next start can only be refused
    // because team 2 is still empty.
    f.spawn()->SetTeam1CostLimit(10000);
    f.spawn()->AddOnBoard(f.tile(1, 4, 8), 1);
    EXPECT_FALSE(f.ingame()->TryStartBattle());
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);
    f.Select(Camp::HORDE, kPeon);
    f.spawn()->SetTeam2CostLimit(10000);
    f.spawn()->AddOnBoard(f.tile(2, 4, 8), 2);
    // Read just before the start, so that the same value after a second of battle shows a stopped
    // timer. The check against zero rules out a timer that never ran at all.
    const float deployed = f.world->Instance<BattleController>()->timePassedInDeploy;
    EXPECT_GT(deployed, 0.0f);
    ASSERT_TRUE(f.ingame()->TryStartBattle());
    f.world->RunFor(1.0f);
    EXPECT_EQ(f.world->Instance<BattleController>()->timePassedInDeploy, deployed);  // the deployment timer stops with the battle

    // The footman hits the peon for 10 (77 hit points: 8 hits), the peon the footman for
    // trunc(0.85 * 7) = 5 (112 hit points: 23 hits), on about the same cool-down: the footman
    // stands, with its cost of 10 against nothing.
    EXPECT_TRUE(f.world->RunUntil([&] { return f.ingame()->isResultDecided; }, 120.0f));
    EXPECT_EQ(f.roster()->Team1CurrentCost(), 10);
    EXPECT_EQ(f.roster()->Team2CurrentCost(), 0);
    EXPECT_EQ(f.ingame()->team1Result, BattleResultType::WIN);
    // The result is also handed to the manager that outlives the scene. The ASSERT is needed
    // because the lines below dereference it.
    ASSERT_TRUE(f.inter->LastBattleResult);
    EXPECT_TRUE(f.inter->LastBattleResult->didWin);
    EXPECT_EQ(f.inter->LastBattleResult->battleDuration, 60.0f);
    EXPECT_EQ(f.inter->LastBattleResult->enemyElo, 1500);
}

// Setting the phase by hand reaches the end without a fight. The second assignment of
// FINISHED_BATTLE must not start the end sequence again, so the listener hears one decision over
// both runs.
TEST(IngameController, EqualCostsDrawAndTheEndIsHandledOnce) {
    MatchFixture f(BattleType::SANDBOX);
    f.Load();
    f.phase()->CurrentGamePhase = GamePhaseType::IN_BATTLE;  // nobody on either side: 0 against 0
    f.phase()->CurrentGamePhase = GamePhaseType::FINISHED_BATTLE;
    int decided = 0;
    // The listener is attached after the phase change and still hears the decision, because the
    // end sequence decides while the world runs on and not inside the assignment.
    f.ingame()->onResultDecided.Subscribe([&](BattleResultType) { ++decided; });
    f.world->RunFor(1.2f);
    f.phase()->CurrentGamePhase = GamePhaseType::FINISHED_BATTLE;  // set again: no second sequence
    f.world->RunFor(1.2f);
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(f.ingame()->team1Result, BattleResultType::DRAW);
    EXPECT_EQ(f.ingame()->team2Result, BattleResultType::DRAW);
    // A draw has its own flag: didWin being false does not tell it from a defeat.
    EXPECT_TRUE(f.inter->LastBattleResult->didDraw);
    EXPECT_FALSE(f.inter->LastBattleResult->didWin);
}

// With nobody placed by the player, surrender gives a draw in the sandbox and a defeat for team 1
// in the campaign. In both modes the result is not a win.
TEST(IngameController, SurrenderLosesOrDrawsAtOnce) {
    for (BattleType type : {BattleType::SANDBOX, BattleType::CAMPAIGN}) {
        MatchFixture f(type);
        f.Load();
        f.phase()->CurrentGamePhase = GamePhaseType::IN_BATTLE;
        int reports = 0;
        f.ingame()->resultReporter = [&](const BattleResult&, const BattleRecord&, std::function<void()> done,
                                         IngameController::ReportFailure) {
            ++reports;
            done();
        };
        f.ingame()->SurrenderGame();
        EXPECT_EQ(reports, 1);  // reported at once, without the one-second wait
        EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::FINISHED_BATTLE);
        const bool sandbox = type == BattleType::SANDBOX;
        EXPECT_EQ(f.ingame()->team1Result, sandbox ? BattleResultType::DRAW : BattleResultType::LOSE);
        EXPECT_EQ(f.inter->LastBattleResult->didDraw, sandbox);
        EXPECT_FALSE(f.inter->LastBattleResult->didWin);
        // Surrender also sets FINISHED_BATTLE, the phase that starts the normal end sequence. Two
        // more seconds outlast its one-second wait and show that no second report follows.
        f.world->RunFor(2.0f);
        EXPECT_EQ(reports, 1);
    }
}

TEST(IngameController, CampaignWinAdvancesProgressOnlyForTheNextBattle) {
    struct Case {
        // Battles won before, the battle fought now, and the progress expected after the win. From
        // 0, winning battle 1 gives 1; from 2, fighting battle 1 again leaves 2, so an old battle
        // never lowers the progress.
        int progress, index;
        int want;
    };
    for (Case c : {Case{0, 1, 1}, Case{2, 1, 2}}) {
        MatchFixture f(BattleType::CAMPAIGN);
        auto* campaigns = f.world->Instance<CampaignDataManager>();
        campaigns->SetCurrentCamp(CampaignType::ALLIANCE);
        campaigns->SetCurrentCampaignIndex(c.index);
        CampaignProgress progress;
        progress.humanCampaignProgress = c.progress;
        f.Load();
        // The controller writes through this pointer, so the checks at the end read the local
        // object directly.
        f.ingame()->campaignProgress = &progress;
        // The enemy army is placed while the world runs, not within Load. Without this wait the
        // start could find team 2 empty and be refused.
        ASSERT_TRUE(f.world->RunUntil([&] { return f.roster()->Team2TotalCost() > 0; }, 2.0f));
        f.Select(Camp::ALLIANCE, kFootMan);
        f.spawn()->AddOnBoard(f.tile(1, 4, 8), 1);
        ASSERT_TRUE(f.ingame()->TryStartBattle());
        // Only the player's side is left standing: a win.
        for (CharacterState* enemy : *f.roster()->Team2CharacterList()) enemy->ReceiveDeadlyDamage();
        ASSERT_TRUE(f.world->RunUntil([&] { return f.ingame()->isResultDecided; }, 10.0f));
        EXPECT_EQ(f.ingame()->team1Result, BattleResultType::WIN);
        EXPECT_EQ(progress.humanCampaignProgress, c.want);
        // The win was an ALLIANCE one, so the progress of the other camp keeps its default of -1.
        EXPECT_EQ(progress.monsterCampaignProgress, -1);
    }
}

// The expected values are computed from the campaign data and compared with what the set-up puts
// on the board: the player's limit comes from the model, the enemy's limit is exactly the cost of
// its whole army.
TEST(CampaignController, WholeEnemyArmyStandsBeforeThePlayerPlaces) {
    MatchFixture f(BattleType::CAMPAIGN);
    auto* campaigns = f.world->Instance<CampaignDataManager>();
    campaigns->SetCurrentCamp(CampaignType::HORDE);
    campaigns->SetCurrentCampaignIndex(2);
    // Taken before Load, so the expectations do not depend on anything the scene does.
    const CampaignModel model = campaigns->CurrentCampaignModel();
    int enemyCost = 0;
    for (const auto& e : model.enemyDataList) enemyCost += UnitTemplate::Find(e.characterId)->Cost();
    f.Load();
    // IsSetUp is the signal that the army is complete; checking the costs earlier could catch it
    // half placed.
    ASSERT_TRUE(f.world->RunUntil([&] { return f.world->Instance<CampaignController>()->IsSetUp(); }, 2.0f));
    EXPECT_EQ(f.spawn()->Team1CostLimit(), model.costLimit);
    EXPECT_EQ(f.spawn()->Team2CostLimit(), enemyCost);
    EXPECT_EQ(f.roster()->Team2CurrentCost(), enemyCost);
    EXPECT_EQ(f.spawn()->currentSelectedCamp, Camp::HORDE);  // a HORDE campaign offers HORDE units
    // A campaign without a map id is fought on map 1; otherwise the id is a number held as text.
    const std::string mapName = MapData::SceneName(model.campaignMapId.empty() ? 1 : std::stoi(model.campaignMapId));
    EXPECT_NE(f.world->GetScene(mapName), nullptr);
    // Team 2's touchable board is inactive here, so the player cannot change the campaign's army
    // through it.
    EXPECT_FALSE(f.board(BattleRules::kTeam2Touchable)->gameObject()->activeSelf());
}

// The opponent's units appear and vanish when the deployment timer reaches the times in the log.
// The peon at (4, 4) stands from 5 to 12 seconds, and the one at (6, 4) comes at 58 and stays.
TEST(MultiplayController, ReplaysTheOpponentInStepWithTheDeploymentTimer) {
    MatchFixture f(BattleType::MULTIPLAYER);
    MultiplayLogModel log;
    DeployModel placed;
    placed.characterId = kPeon;
    placed.x = 4;
    placed.y = 4;
    placed.addTime = 5.0f;
    placed.deleteTime = 12.0f;
    log.deploymentList.push_back(placed);
    DeployModel late = placed;
    late.x = 6;
    late.addTime = 58.0f;  // after the deployment time: the battle waits for it
    // A deleteTime of 0 means the unit is never removed, so this one goes into the battle.
    late.deleteTime = 0;
    log.deploymentList.push_back(late);
    f.Load();
    f.world->Instance<MultiplayController>()->opponentLog = &log;
    // The log is handed over before the set-up sequence looks at it (it runs a frame after start).
    auto* multi = f.world->Instance<MultiplayController>();
    EXPECT_EQ(f.spawn()->Team1CostLimit(), BattleRules::kMultiplayerCostLimit);
    // The return value is not looked at; the phase below tells that the request did not start the
    // battle.
    f.ingame()->TryStartBattle();
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);  // not before the replay is over

    // Total cost serves as the sign of a unit on the board: above 0 once the peon is placed, back
    // to 0 once it is removed. The windows of 0.2 seconds leave room for the world advancing in
    // steps.
    ASSERT_TRUE(f.world->RunUntil([&] { return f.roster()->Team2TotalCost() > 0; }, 10.0f));
    EXPECT_GE(f.world->Instance<BattleController>()->timePassedInDeploy, 5.0f);
    EXPECT_LT(f.world->Instance<BattleController>()->timePassedInDeploy, 5.2f);
    ASSERT_TRUE(f.world->RunUntil([&] { return f.roster()->Team2TotalCost() == 0; }, 10.0f));
    EXPECT_GE(f.world->Instance<BattleController>()->timePassedInDeploy, 12.0f);
    EXPECT_LT(f.world->Instance<BattleController>()->timePassedInDeploy, 12.2f);

    // Nothing calls TryStartBattle again: the match leaves IN_DEPLOY by itself, at least a tenth
    // of a second after the last placement at 58.
    ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase != GamePhaseType::IN_DEPLOY; }, 60.0f));
    EXPECT_TRUE(multi->IsTeam2DeployFinished());
    EXPECT_GE(f.world->Instance<BattleController>()->timePassedInDeploy, 58.1f);
    EXPECT_LT(f.world->Instance<BattleController>()->timePassedInDeploy, 58.35f);
    // The controller works from a pointer to this log, so a replay that marked entries as done by
    // changing their times would show here.
    EXPECT_EQ(log.deploymentList[0].addTime, 5.0f);  // the log is left as handed out, to be fought again
    EXPECT_EQ(log.deploymentList[0].deleteTime, 12.0f);
}

TEST(BattleSetup, FlagsAreHiddenOutsideMultiplayer) {
    MatchFixture f(BattleType::SANDBOX);
    f.Load();
    f.world->RunFor(0.2f);
    // The search skips inactive objects unless it is given true. The two checks together show that
    // the flags exist and are hidden, not that they are missing.
    EXPECT_TRUE(f.world->FindObjectsOfType<Flag>().empty());  // hidden poles are inactive
    EXPECT_FALSE(f.world->FindObjectsOfType<Flag>(true).empty());
}

// A backend that does not answer never strands the player: a few quiet retries, then an alert
// that offers to try again or to go back to the main page.
TEST(IngameController, AFailingStartReportIsRetriedThenOffersRetryOrTheMainPage) {
    MatchFixture f(BattleType::SANDBOX);
    // The localization service is shared by the whole process, so the language is fixed here and
    // does not depend on an earlier test.
    LocalizationService::Instance()->SetCurrentLanguage("en");
    int attempts = 0;
    bool answer = false;
    // Load already runs the scene's start, which sends the start report. The reporter is therefore
    // put in place from the sceneLoaded hook; set after Load, it would come too late for the first
    // attempt.
    f.world->sceneLoaded.push_back([&](Scene& scene) {
        // The hook runs for other scenes too, such as the map, so both the controller and the
        // scene name are checked.
        if (IngameController* match = f.world->Instance<IngameController>(); match && scene.name == "Ingame")
            match->startReporter = [&](bool, std::function<void(const BattleStartInfo&)> onSuccess,
                                       IngameController::ReportFailure onFailure) {
                ++attempts;
                if (answer)
                    onSuccess(BattleStartInfo{});
                else
                    onFailure("");
            };
    });
    f.Load();
    f.world->RunFor(10.0f);
    // One first attempt plus the quiet retries. The count then stands still, since the alert waits
    // for the player's choice.
    EXPECT_EQ(attempts, 1 + IngameController::kQuietRetries);
    ASSERT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.network")});
    UIPopupAlert* alert = f.world->FindObjectOfType<UIPopupAlert>();
    ASSERT_TRUE(alert && alert->acceptButton && alert->cancelButton);
    EXPECT_EQ(alert->acceptButton->gameObject()->GetComponentInChildren<Text>()->text, f.Localized("UI.Common.Retry"));
    EXPECT_EQ(alert->cancelButton->gameObject()->GetComponentInChildren<Text>()->text, f.Localized("UI.Common.BackToMain"));
    // The reporter captured this flag by reference, so the next attempt succeeds without replacing
    // the reporter.
    answer = true;
    alert->OnAcceptButton();
    f.world->RunFor(0.5f);
    // Accepting sends exactly one more report, which is answered: 1 + kQuietRetries before, 2 +
    // kQuietRetries now.
    EXPECT_EQ(attempts, 2 + IngameController::kQuietRetries);
    // The test does not fix the sandbox's map, so any of the three counts as proof that the set-up
    // went past the report.
    EXPECT_TRUE(f.world->GetScene("Map_01") || f.world->GetScene("Map_02") || f.world->GetScene("Map_03"));  // the set-up went on
}

// The result report's alert closed with the back key is no choice: the battle's end is not left
// on screen without a way on, the quiet retries go on and the question comes back.
TEST(IngameController, AResultAlertClosedWithTheBackKeyLeavesTheRetriesGoingOn) {
    MatchFixture f(BattleType::CAMPAIGN);
    LocalizationService::Instance()->SetCurrentLanguage("en");
    f.Load();
    f.world->RunFor(0.2f);
    int attempts = 0;
    bool answer = false;
    f.ingame()->resultReporter = [&](const BattleResult&, const BattleRecord&, std::function<void()> done,
                                     IngameController::ReportFailure failed) {
        ++attempts;
        if (answer)
            done();
        else
            failed("");
    };
    f.phase()->CurrentGamePhase = GamePhaseType::IN_BATTLE;
    // Surrender sends the first report at once; the ten seconds that follow are for the quiet
    // retries and the alert.
    f.ingame()->SurrenderGame();
    f.world->RunFor(10.0f);
    EXPECT_EQ(attempts, 1 + IngameController::kQuietRetries);
    ASSERT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.network")});
    // The key has to be down during a step to be noticed, so it is released only after one.
    f.world->GetInput().PressKey(KeyCode::Escape);
    f.world->Step();
    f.world->GetInput().ReleaseKey(KeyCode::Escape);
    f.world->RunFor(0.5f);
    EXPECT_TRUE(f.Alerts().empty());
    f.world->RunFor(15.0f);
    // Closing the alert starts a full new round, one attempt and its quiet retries, so the total
    // is twice that of the first round.
    EXPECT_EQ(attempts, 2 * (1 + IngameController::kQuietRetries));
    ASSERT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.network")});
    answer = true;
    f.world->FindObjectOfType<UIPopupAlert>()->OnAcceptButton();
    f.world->RunFor(0.5f);
    // Two rounds of 1 + kQuietRetries, and the one successful report after the player accepts.
    EXPECT_EQ(attempts, 3 + 2 * IngameController::kQuietRetries);
    EXPECT_TRUE(f.Alerts().empty());
}
