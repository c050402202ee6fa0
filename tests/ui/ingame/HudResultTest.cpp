/*
 * Drives the battle result popup and the paths into and out of it in a HudFixture world, then
 * checks the texts, badges, icons and rewards on screen. A test puts team costs into the roster
 * and, where rewards matter, a standing from before the battle and a source for the one after it.
 * The popup is then opened directly with ShowResultPopup, by a surrender, or by letting the battle
 * phase finish. Tests that follow the report swap in their own resultReporter, which lets them
 * hold back the answer, fail it or count the attempts.
 */
#include "HudFixture.h"
#include "match/BattleController.h"

#include <filesystem>

#include "FakePlatformTransport.h"
#include "app/SceneChangeManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/CampaignDataManager.h"
#include "data/MultiplayLogModel.h"
#include "match/CampaignController.h"
#include "match/MultiplayController.h"
#include "platform/Device.h"
#include "platform/SocialService.h"
#include "platform/ui/Image.h"

namespace {
// Call sites fill these in order with braces: {300, 120, 280, 0} is team 1 with 120 of its 300
// left and team 2 with nothing left of 280.
struct Figures {
    int t1, c1, t2, c2;  // total and current cost of both teams
};

// Overwrites the roster's costs without fielding any units. Callers do this before the result
// opens, so that the popup is built from these numbers.
void SetFigures(HudFixture& f, Figures x) {
    CharacterListModel* r = f.roster();
    r->team1TotalCost = x.t1;
    r->team1CurrentCost = x.c1;
    r->team2TotalCost = x.t2;
    r->team2CurrentCost = x.c2;
}

// Both figure lists hold total, lost and destroyed cost, in that order. One side's destroyed cost
// is the other side's lost cost: {300, 120, 280, 0} gives the winner 300, 180, 280 and the loser
// 280, 280, 180.
struct Sections {
    std::string heading, winner, loser;
    std::vector<std::string> winnerFigures, loserFigures;
};

// Takes the texts as copies, so a Sections read earlier does not follow later changes to the
// popup. Read again after each event that may change them.
Sections Read(UIPopupBattleResult* p) {
    return {p->battleReultText->text,
            p->winnerName->text,
            p->loserName->text,
            {p->winnerTotalCost->text, p->winnerLostCost->text, p->winnerKillCost->text},
            {p->loserTotalCost->text, p->loserLostCost->text, p->loserKillCost->text}};
}

using Strings = std::vector<std::string>;
}  // namespace

TEST(UIPopupBattleResult, MultiplayerShowsBothPlayersAndTheEloChange) {
    struct Case {
        int eloAfter;
        const char* eloText;
    };
    // Each case is compared with an Elo of 1500 before the battle: 1488 gives a loss of 12, 1512 a
    // gain of 12, and no change still carries a plus sign. The Elo text begins with a space, while
    // the coin text below does not.
    for (Case c : {Case{1488, " - 12"}, Case{1512, " + 12"}, Case{1500, " + 0"}}) {
        HudFixture f(BattleType::MULTIPLAYER);
        MultiplayLogModel log;
        // The popup shows names without the "#" and the digits after it, so this one must come out
        // as "Grimfang" and the player's as "Ann".
        log.playerName = "Grimfang#0412";
        log.playerRank = 3;
        f.LoadMultiplayer(log);
        PlayerStanding standing{"Ann#1234", 9, 100, 1500};
        // Captures by reference, so the changes to standing made below are what the popup gets
        // when it asks. The before values are set by hand to the starting numbers, which makes the
        // coin reward 125 - 100 = 25.
        f.hud()->result->playerStandingSource = [&] { return standing; };
        f.hud()->result->beforeCoin = 100;
        f.hud()->result->beforeElo = 1500;
        standing.coin = 125;
        standing.elo = c.eloAfter;
        SetFigures(f, {300, 120, 280, 0});
        f.hud()->ShowResultPopup(BattleResultType::WIN);
        UIPopupBattleResult* p = f.hud()->result->resultPopup;
        EXPECT_TRUE(p->gameObject()->activeSelf());
        const Sections s = Read(p);
        EXPECT_EQ(s.heading, "VICTORY");
        EXPECT_EQ(s.winner, "Ann");
        EXPECT_EQ(s.loser, "Grimfang");
        EXPECT_EQ(s.winnerFigures, (Strings{"300", "180", "280"}));
        EXPECT_EQ(s.loserFigures, (Strings{"280", "280", "180"}));
        EXPECT_EQ(p->winnerBadge->sprite, "Badge/Rank 9");
        EXPECT_EQ(p->loserBadge->sprite, "Badge/Rank 3");
        EXPECT_EQ(p->rewardCoin->text, "+ 25");
        EXPECT_EQ(p->rewardELO->text, c.eloText);
        // Icon 0 is the one for a victory; the draw and defeat icons have their own indices in the
        // table of the next test.
        EXPECT_TRUE(p->ResultIconList[0]->activeSelf());
        EXPECT_FALSE(p->ResultIconList[1]->activeSelf());
    }
}

TEST(UIPopupBattleResult, HeadingsSectionsAndIconsByResult) {
    struct Case {
        BattleType type;
        BattleResultType result;
        const char* heading;
        const char* winner;
        // Index into ResultIconList: 0 for a win, 1 for a defeat, 2 for a draw. In the sandbox a
        // win for team 2 also uses 0, since neither team is "the player" who could be defeated.
        int icon;
    } cases[] = {
        {BattleType::CAMPAIGN, BattleResultType::WIN, "VICTORY", "Ann", 0},
        {BattleType::CAMPAIGN, BattleResultType::LOSE, "DEFEAT", "Opponent", 1},
        {BattleType::CAMPAIGN, BattleResultType::DRAW, "DRAW", "Ann", 2},
        {BattleType::SANDBOX, BattleResultType::WIN, "TEAM 1 WIN", "Team1", 0},
        {BattleType::SANDBOX, BattleResultType::LOSE, "TEAM 2 WIN", "Team2", 0},
        {BattleType::SANDBOX, BattleResultType::DRAW, "DRAW", "Team1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        HudFixture f(c.type);
        f.Load();
        f.world->RunFor(0.2f);  // the campaign set-up has run
        // Only done where a CampaignController exists. It comes after the set-up so that the name
        // checked below is the one written here.
        if (auto* campaign = f.world->Instance<CampaignController>()) campaign->currentCampaignData.opponentLeaderId = "Opponent";
        f.hud()->result->playerStandingSource = [] { return PlayerStanding{"Ann#1234", 9, 40, 1500}; };
        // Against the 40 coins of the source this gives "+ 10". No Elo is set beforehand, because
        // outside multiplayer the popup shows "-" for it.
        f.hud()->result->beforeCoin = 30;
        SetFigures(f, {100, 100, 50, 20});  // team 1 lost nothing: team 2 destroyed nothing
        f.hud()->ShowResultPopup(c.result);
        UIPopupBattleResult* p = f.hud()->result->resultPopup;
        const Sections s = Read(p);
        EXPECT_EQ(s.heading, c.heading);
        EXPECT_EQ(s.winner, c.winner);
        // True for a draw as well: the player, or team 1 in the sandbox, then takes the winner's
        // section. Only LOSE swaps the sections.
        const bool playerWon = c.result != BattleResultType::LOSE;
        // Team 1 has 100 of 100 left, so it lost 0; team 2 has 20 of 50 left, so it lost 30, which
        // counts as destroyed by team 1.
        EXPECT_EQ(playerWon ? s.winnerFigures : s.loserFigures, (Strings{"100", "0", "30"}));
        EXPECT_EQ(playerWon ? s.loserFigures : s.winnerFigures, (Strings{"50", "30", "0"}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p->ResultIconList[size_t(i)]->activeSelf(), i == c.icon) << i;
        EXPECT_EQ(p->rewardCoin->text, "+ 10");
        EXPECT_EQ(p->rewardELO->text, "-");
        // The badge in the section that does not belong to the player or team 1. A campaign
        // opponent has no rank to show, so its badge is hidden; in the sandbox both sides carry
        // the player's own rank.
        Image* opponentBadge = playerWon ? p->loserBadge : p->winnerBadge;
        if (c.type == BattleType::CAMPAIGN) {
            EXPECT_FALSE(opponentBadge->enabled());
        } else {
            EXPECT_TRUE(opponentBadge->enabled());
            EXPECT_EQ(opponentBadge->sprite, "Badge/Rank 9");
        }
    }
}

TEST(UIPopupBattleResult, ASurrenderOpensItAtOnceAndOkReturnsToTheOutgame) {
    HudFixture f(BattleType::CAMPAIGN);
    // The pointer is used again after the change to the outgame, so the component sits on an
    // object that has to outlive the in-game scene.
    auto* scenes = f.world->FindObjectOfType<InterSceneDataManager>()->gameObject()->AddComponent<SceneChangeManager>();
    f.world->RegisterScene(SceneChangeManager::kOutgame, [](World& w, Scene&) { w.CreateObject("Outgame Root"); });
    // The records are shared by the whole process. Clearing them here keeps vibrations from
    // earlier tests out of the count below, and clearing them at the end keeps this test's out of
    // later ones.
    Device::ResetRecords();
    f.Load();
    f.world->RunFor(0.2f);
    std::function<void()> answer;
    // Stores the completion callback without calling it, which keeps the report open until the
    // test calls answer().
    f.ingame()->resultReporter = [&](const BattleResult&, const BattleRecord&, std::function<void()> done,
                                     IngameController::ReportFailure) { answer = done; };
    ASSERT_TRUE(f.ingame()->TryStartBattle());
    f.hud()->SetIngameHUDForBattle();
    f.hud()->buttons->surrenderButton->Click();
    UIPopupBattleResult* popup = f.hud()->result->resultPopup;
    EXPECT_TRUE(popup->gameObject()->activeSelf());  // at once, while the report is on its way
    EXPECT_FALSE(f.world->Instance<UIManager>()->IsCanvasShowing(UIManager::kLoadingCanvas));
    EXPECT_EQ(popup->battleReultText->text, "DEFEAT");
    f.hud()->buttons->surrenderButton->Click();  // the end is being reported: no second surrender
    ASSERT_TRUE(answer);
    answer();
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->battleReultText->text, "DEFEAT");
    // One vibration for the whole ending: neither the second click nor the answered report adds
    // another.
    EXPECT_EQ(Device::VibrationCount(), 1);

    f.world->RunFor(0.3f);
    f.input().PressKey(KeyCode::Escape);  // the back key does not close the result
    // The step between press and release gives the world a frame in which the key is down.
    f.world->Step();
    f.input().ReleaseKey(KeyCode::Escape);
    f.world->RunFor(0.3f);
    EXPECT_TRUE(popup->gameObject()->activeSelf());

    ASSERT_TRUE(popup->okButton->Click());
    f.world->Step();
    EXPECT_EQ(scenes->NumberOfSceneChanges(), 1);
    EXPECT_EQ(f.world->ActiveScene()->name, SceneChangeManager::kOutgame);
    // The result outlives the scene change, so the outgame can still read that the surrender was a
    // defeat.
    EXPECT_FALSE(f.inter->LastBattleResult->didWin);
    Device::ResetRecords();
}

// The result shows the moment the battle is decided, with what the game knows itself; the coins
// and the Elo the backend settles show pending until the report is answered, then in place. A
// report that fails goes through its quiet retries and the "Retry" question over the open result.
TEST(UIPopupBattleResult, TheResultShowsAtOnceAndTheRewardWhenTheReportIsAnswered) {
    struct Case {
        const char* name;
        bool failsFirst;
    } cases[] = {{"answered", false}, {"answered after a failure and Retry", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudFixture f(BattleType::MULTIPLAYER);
        LocalizationService::Instance()->SetCurrentLanguage("en");
        MultiplayLogModel log;
        log.playerName = "Grimfang#0412";
        f.LoadMultiplayer(log);
        PlayerStanding standing{"Ann#1234", 9, 100, 1500};
        f.hud()->result->playerStandingSource = [&] { return standing; };
        f.hud()->result->beforeCoin = 100;
        f.hud()->result->beforeElo = 1500;
        int attempts = 0;
        // Captured by reference in the reporter, so switching it later changes how the next
        // attempt ends.
        bool answers = !c.failsFirst;
        std::function<void()> answer;
        f.ingame()->resultReporter = [&](const BattleResult&, const BattleRecord&, std::function<void()> done,
                                         IngameController::ReportFailure failed) {
            ++attempts;
            if (answers)
                answer = done;
            else
                failed("");
        };
        f.phase()->CurrentGamePhase = GamePhaseType::IN_BATTLE;
        // Nobody passes a result in: the win must follow from team 2 having 0 left against team
        // 1's 120 when the phase changes to finished.
        SetFigures(f, {300, 120, 280, 0});
        f.phase()->CurrentGamePhase = GamePhaseType::FINISHED_BATTLE;
        ASSERT_TRUE(f.world->RunUntil([&] { return f.ingame()->isResultDecided; }, 3.0f));
        UIPopupBattleResult* p = f.hud()->result->resultPopup;
        // Run again after each stage, to show that failures, the retry and the answer leave the
        // heading, names and figures as they were.
        auto expectOwnResult = [&] {
            EXPECT_TRUE(p->IsOpen());
            const Sections s = Read(p);
            EXPECT_EQ(s.heading, "VICTORY");
            EXPECT_EQ(s.winner, "Ann");
            EXPECT_EQ(s.loser, "Grimfang");
            EXPECT_EQ(s.winnerFigures, (Strings{"300", "180", "280"}));
            EXPECT_EQ(s.loserFigures, (Strings{"280", "280", "180"}));
            EXPECT_TRUE(p->ResultIconList[0]->activeSelf());
        };
        expectOwnResult();
        // The standing still equals the before values here, so a reward worked out too early would
        // read "+ 0" instead of the pending text.
        EXPECT_EQ(p->rewardCoin->text, HudBattleResult::kPendingReward);
        EXPECT_EQ(p->rewardELO->text, HudBattleResult::kPendingReward);
        EXPECT_FALSE(f.world->Instance<UIManager>()->IsCanvasShowing(UIManager::kLoadingCanvas));

        if (c.failsFirst) {
            f.world->RunFor(10.0f);
            // The first attempt plus the quiet retries, and only then one network alert.
            EXPECT_EQ(attempts, 1 + IngameController::kQuietRetries);
            ASSERT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.network")});
            expectOwnResult();
            EXPECT_EQ(p->rewardCoin->text, HudBattleResult::kPendingReward);
            // Must be switched before the alert is accepted, because accepting sends the report
            // again.
            answers = true;
            f.world->FindObjectOfType<UIPopupAlert>()->OnAcceptButton();
            f.world->RunFor(0.5f);
        }
        ASSERT_TRUE(answer);
        // Changed before answer() is called, since the popup works out the reward from the source
        // at that moment.
        standing.coin = 125;  // what the backend's answer brought
        standing.elo = 1512;
        answer();
        expectOwnResult();
        EXPECT_EQ(p->rewardCoin->text, "+ 25");
        EXPECT_EQ(p->rewardELO->text, " + 12");
        EXPECT_EQ(attempts, c.failsFirst ? 2 + IngameController::kQuietRetries : 1);
    }
}

TEST(UIViewIngameHUD, BackLeavesForTheOutgameWithoutAReport) {
    HudFixture f(BattleType::SANDBOX);
    f.world->RegisterScene("Outgame", [](World& w, Scene&) { w.CreateObject("Outgame Root"); });
    f.Load();
    int reports = 0;
    // Only counts. Leaving by the back button must neither call it nor leave a LastBattleResult
    // for the outgame.
    f.ingame()->resultReporter = [&](const BattleResult&, const BattleRecord&, std::function<void()>, IngameController::ReportFailure) {
        ++reports;
    };
    ASSERT_TRUE(f.hud()->buttons->backButton->Click());
    f.world->Step();
    EXPECT_EQ(f.world->ActiveScene()->name, "Outgame");
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(f.inter->LastBattleResult.has_value());
}

TEST(IngameController, AMultiplayerWinCompletesTheFirstWinOnce) {
    // The second pass starts with the WIN_1 preference already set, as for a player who has won
    // before.
    for (bool alreadyWon : {false, true}) {
        SCOPED_TRACE(alreadyWon);
        HudFixture f(BattleType::MULTIPLAYER);
        if (alreadyWon) PreferenceStore::Default().SetInt("WIN_1", 1);
        const std::string folder = testing::TempDir() + "hud_social_" + std::to_string(alreadyWon);
        // Each pass has its own folder, emptied first, so progress saved by an earlier run cannot
        // pass for this one's.
        std::filesystem::remove_all(folder);
        FakePlatformTransport account;
        SocialService platform({folder, account.Transport()});
        platform.SignIn("player", "password", {});
        auto* social = f.world->FindObjectOfType<InterSceneDataManager>()->gameObject()->AddComponent<SocialPlatformManager>();
        social->service = &platform;
        MultiplayLogModel log;
        f.LoadMultiplayer(log);
        ASSERT_TRUE(platform.IsAuthenticated());
        const std::string id = social->achievementIds.at(SocialPlatformManager::AchievemenType::WIN_1);
        const double before = platform.AchievementProgress(id);
        f.phase()->CurrentGamePhase = GamePhaseType::IN_BATTLE;
        f.roster()->team1CurrentCost = 10;  // only the player's side is left
        f.phase()->CurrentGamePhase = GamePhaseType::FINISHED_BATTLE;
        ASSERT_TRUE(f.world->RunUntil([&] { return f.hud()->result->resultPopup->gameObject()->activeSelf(); }, 3.0f));
        EXPECT_EQ(f.ingame()->team1Result, BattleResultType::WIN);
        EXPECT_EQ(PreferenceStore::Default().GetInt("WIN_1"), 1);
        // With the preference set, progress stays at whatever it was before the battle; without
        // it, the win takes it to 100.
        EXPECT_EQ(platform.AchievementProgress(id), alreadyWon ? before : 100.0);
    }
}
