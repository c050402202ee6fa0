/*
 * Checks what the in-game screen shows from deployment through battle to its end: the cost gauges,
 * the buttons and panels of each phase and, in multiplayer, the opponent's name, the countdown and
 * the wait for the opponent's replayed deployment. The tests act through buttons, taps and elapsed
 * time, then compare the HUD with the spawn, roster, phase and battle controllers. In multiplayer
 * the address of a local log is handed over before the scene starts, so the log must live while
 * the world runs. Two short tests call static helpers without loading a scene.
 */
#include "HudFixture.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleController.h"
#include "match/BattleRules.h"
#include "match/MultiplayController.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kFootMan = "CharacterHumanFootMan";
constexpr const char* kPeon = "CharacterOrcPeon";

// Builds one placement for an opponent's log. deleteTime keeps its default, so a test that wants a
// removal sets it afterwards.
DeployModel Entry(const char* id, int x, int y, float addTime) {
    DeployModel d;
    d.characterId = id;
    d.level = 1;
    d.x = x;
    d.y = y;
    d.addTime = addTime;
    return d;
}
}  // namespace

TEST(UIViewIngameHUD, GaugesFollowTheLimitsAndTheRosters) {
    HudFixture f(BattleType::SANDBOX);
    f.Load();
    UIViewIngameHUD* hud = f.hud();
    // The sandbox limits are written before the screen starts; the gauges show them anyway.
    EXPECT_EQ(hud->gauges->team1CostText->text, HudCostGauges::GaugeText(0, f.spawn()->Team1CostLimit()));
    EXPECT_EQ(hud->gauges->team1CostSlider->maxValue, float(f.spawn()->Team1CostLimit()));
    // No step is run between this call and the check: setting a limit updates the gauge at once.
    f.spawn()->SetTeam1CostLimit(1300);
    EXPECT_EQ(hud->gauges->team1CostText->text, "0 / 1300");
    ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, kFootMan));
    f.Tap(1, 2, 2);
    const int cost = f.roster()->Team1CurrentCost();
    ASSERT_GT(cost, 0);
    EXPECT_EQ(hud->gauges->team1CostText->text, std::to_string(cost) + " / 1300");
    // The slider runs up to the limit itself, so its value is the plain cost and not a fraction.
    EXPECT_EQ(hud->gauges->team1CostSlider->value(), float(cost));
    EXPECT_EQ(hud->gauges->team2CostSlider->value(), 0.0f);
    // An unknown team number must leave both sliders alone; neither maximum may become 5.
    hud->SetCostMaxValue(3, 5);  // no such team
    EXPECT_EQ(hud->gauges->team1CostSlider->maxValue, 1300.0f);
    EXPECT_EQ(hud->gauges->team2CostSlider->maxValue, float(f.spawn()->Team2CostLimit()));
}

TEST(UIViewIngameHUD, StartSwitchesToTheBattleLayoutOnlyWhenTheBattleStarts) {
    HudFixture f(BattleType::SANDBOX);
    f.Load();
    UIViewIngameHUD* hud = f.hud();
    EXPECT_FALSE(HudFixture::Shown(hud->buttons->bonusCostButton));  // sandbox: no bonus
    EXPECT_FALSE(HudFixture::Shown(hud->status->timer));
    EXPECT_FALSE(HudFixture::Shown(hud->buttons->surrenderButton));
    EXPECT_TRUE(HudFixture::Shown(hud->buttons->cameraView));
    hud->buttons->startButton->Click();  // nobody deployed: refused, the deployment layout stays
    EXPECT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.deploy_team_1")});
    EXPECT_TRUE(HudFixture::Shown(hud->buttons->startButton));
    // The button is hidden during deployment. It is forced into view so that the click reaches its
    // handler, which has to refuse by itself.
    hud->buttons->surrenderButton->gameObject()->SetActive(true);
    hud->buttons->surrenderButton->Click();  // no battle to give up yet
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);
    // Hidden again, so that seeing it after the start proves that the start brought it up.
    hud->buttons->surrenderButton->gameObject()->SetActive(false);

    f.spawn()->SetTeam1CostLimit(10000);
    f.spawn()->SetTeam2CostLimit(10000);
    ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, kFootMan));
    f.Tap(1, 2, 2);
    // Both boards get a unit, because in a sandbox the player deploys for team 2 as well.
    f.Tap(2, 2, 2);
    ASSERT_TRUE(hud->buttons->startButton->Click());
    // Checked without a step in between: the click itself starts the battle and changes the
    // layout.
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_BATTLE);
    EXPECT_FALSE(HudFixture::Shown(f.board(BattleRules::kTeam1Touchable)->gameObject()));
    EXPECT_FALSE(HudFixture::Shown(f.board(BattleRules::kTeam2Touchable)->gameObject()));
    // Everything that belongs to deploying must be gone; the object's name tells which one stayed.
    for (GameObject* o : {hud->deployment->topPanel, hud->deployment->uiUnitStatMenu->gameObject(), hud->buttons->startButton->gameObject(),
                          hud->buttons->backButton->gameObject(), hud->deployment->hideTopBarButton->gameObject(),
                          hud->deployment->showTopBarButton->gameObject()})
        EXPECT_FALSE(HudFixture::Shown(o)) << o->name;
    EXPECT_TRUE(HudFixture::Shown(hud->buttons->cameraView));
    EXPECT_TRUE(HudFixture::Shown(hud->buttons->surrenderButton));
    // Tile 5, 5 is free, so a touch that still reached the board would raise this total.
    const int before = f.roster()->Team1TotalCost();
    f.Tap(1, 5, 5);  // the boards are gone: touches hit nothing
    EXPECT_EQ(f.roster()->Team1TotalCost(), before);

    hud->buttons->surrenderButton->Click();
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::FINISHED_BATTLE);
    // In a sandbox giving up ends in a draw, not in a loss for team 1.
    EXPECT_EQ(f.ingame()->team1Result, BattleResultType::DRAW);
}

TEST(UIViewIngameHUD, MultiplayerShowsTheOpponentTheCountdownAndStartsOnceTheReplayIsDone) {
    HudFixture f(BattleType::MULTIPLAYER);
    MultiplayLogModel log;
    log.playerName = "Grimfang#0412";
    // The last placement comes at 2 seconds, so that is when the opponent's deployment ends; the
    // checks below use the same number.
    log.deploymentList = {Entry(kPeon, 3, 3, 1.0f), Entry(kPeon, 4, 3, 2.0f)};
    f.LoadMultiplayer(log);
    UIViewIngameHUD* hud = f.hud();
    EXPECT_TRUE(HudFixture::Shown(hud->status->timer));
    EXPECT_TRUE(HudFixture::Shown(hud->status->enemyReadyStatus));
    EXPECT_FALSE(HudFixture::Shown(hud->buttons->bonusCostButton));
    EXPECT_FALSE(HudFixture::Shown(hud->board->team2BoardClearButton));
    // The tail of the name, "#0412", is left out.
    EXPECT_EQ(hud->status->enmeyName->text, "Grimfang");
    EXPECT_FALSE(HudFixture::Shown(hud->status->readyCheckMark));
    // The countdown text is compared after a step, against the deployment time reached in that
    // step.
    f.world->Step();
    EXPECT_EQ(hud->status->timerText->text,
              HudMatchStatus::RemainTimeText(f.ingame()->maxTime - f.world->Instance<BattleController>()->timePassedInDeploy));

    // Ready before the replay has finished: the deployment goes away at once and a message tells
    // how long the opponent's deployment still runs; the battle begins when it is done.
    hud->buttons->startButton->Click();
    EXPECT_FALSE(HudFixture::Shown(hud->buttons->startButton));
    EXPECT_FALSE(HudFixture::Shown(hud->status->timer));
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->topPanel));
    EXPECT_FALSE(HudFixture::Shown(f.board(BattleRules::kTeam1Touchable)->gameObject()));
    EXPECT_TRUE(HudFixture::Shown(hud->status->enemyReadyStatus));
    BattleController* battle = f.world->Instance<BattleController>();
    // Works out the expected message from the current deployment time. Seconds are rounded up and
    // never go below zero: at 0.6 seconds 1.4 remain and it says 2, at 1.3 seconds 0.7 remain and
    // it says 1.
    auto waitingText = [&] {
        const int left = int(std::ceil(std::max(0.0f, 2.0f - battle->timePassedInDeploy)));
        return LocalizationService::Instance()->Format("UI.Ingame.WaitingForOpponent", {std::to_string(left)});
    };
    ASSERT_TRUE(HudFixture::Shown(hud->status->waitingPanel));
    EXPECT_EQ(hud->status->waitingText->text, waitingText());
    // The placeholder must have been replaced. Comparing with waitingText alone would not show
    // this, since both texts could come from the same unfilled format.
    EXPECT_EQ(hud->status->waitingText->text.find("{0}"), std::string::npos);
    // Still short of the 2 seconds, so being ready early must not have started the battle.
    f.world->RunFor(0.6f);
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);
    ASSERT_TRUE(HudFixture::Shown(hud->status->waitingPanel));
    EXPECT_EQ(hud->status->waitingText->text, waitingText());
    ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 5.0f));
    EXPECT_TRUE(f.world->Instance<MultiplayController>()->IsTeam2DeployFinished());
    // activeSelf reads the mark's own switch, so the check holds even when a parent is hidden.
    EXPECT_TRUE(hud->status->readyCheckMark->gameObject()->activeSelf());
    // Together these two bounds show what started the battle: the replay had reached its end at 2
    // seconds, while the countdown had not yet run out.
    EXPECT_LT(battle->timePassedInDeploy, f.ingame()->maxTime);
    EXPECT_GE(battle->timePassedInDeploy, 2.0f);
    // Gives the status one frame to follow the change of phase before its panels are checked.
    f.world->Step();
    EXPECT_FALSE(HudFixture::Shown(hud->status->waitingPanel));
    EXPECT_TRUE(HudFixture::Shown(hud->buttons->surrenderButton));
    EXPECT_FALSE(HudFixture::Shown(hud->status->enemyReadyStatus));
}

TEST(UIViewIngameHUD, TheWaitingMessageAlsoShowsWhenTheDeploymentTimeRunsOutBeforeTheOpponentsLog) {
    HudFixture f(BattleType::MULTIPLAYER);
    MultiplayLogModel log;
    // The only placement comes at 3 seconds, after the deployment time of 1 second set below. The
    // time between the two is when the message has to show.
    log.deploymentList = {Entry(kPeon, 3, 3, 3.0f)};
    f.LoadMultiplayer(log);
    f.ingame()->maxTime = 1.0f;
    UIViewIngameHUD* hud = f.hud();
    f.world->RunFor(0.5f);
    EXPECT_FALSE(HudFixture::Shown(hud->status->waitingPanel));
    // About 1.5 seconds have passed now: the player's time is over, but the opponent's log still
    // has about 1.5 seconds to run.
    f.world->RunFor(1.0f);
    ASSERT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);
    EXPECT_TRUE(HudFixture::Shown(hud->status->waitingPanel));
    // The remaining time is compared as a fraction here; only the message rounds it to whole
    // seconds.
    EXPECT_FLOAT_EQ(hud->status->OpponentDeployRemaining(), 3.0f - f.world->Instance<BattleController>()->timePassedInDeploy);
    ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 5.0f));
    f.world->Step();
    EXPECT_FALSE(HudFixture::Shown(hud->status->waitingPanel));
}

TEST(UIViewIngameHUD, TheOpponentsDeploymentEndsWithItsLastPlacementOrRemoval) {
    MultiplayLogModel log;
    // An empty log has nothing to wait for, so its end is 0.
    EXPECT_EQ(HudMatchStatus::DeploymentEnd(log), 0.0f);
    log.deploymentList = {Entry(kPeon, 1, 1, 4.0f), Entry(kPeon, 2, 1, 9.5f), Entry(kPeon, 3, 1, 0.0f)};
    log.deploymentList[0].deleteTime = 12.0f;
    log.deploymentList[2].deleteTime = 30.0f;  // never placed: never replayed
    // The first unit counts with its removal at 12, not its placement at 4, and the second with
    // its placement at 9.5; the larger is 12. The third has an addTime of 0, so its 30 is left
    // out.
    EXPECT_EQ(HudMatchStatus::DeploymentEnd(log), 12.0f);
}

TEST(UIViewIngameHUD, MultiplayerStartsByItselfWhenTheDeploymentTimeIsUp) {
    HudFixture f(BattleType::MULTIPLAYER);
    MultiplayLogModel log;
    // With an empty log there is no replay to wait for, so the countdown alone decides the start.
    // The start button is not pressed in this test.
    f.LoadMultiplayer(log);
    f.ingame()->maxTime = 2.0f;
    ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 5.0f));
    EXPECT_GE(f.world->Instance<BattleController>()->timePassedInDeploy, 2.0f);
    EXPECT_TRUE(HudFixture::Shown(f.hud()->buttons->surrenderButton));
    EXPECT_FALSE(HudFixture::Shown(f.hud()->deployment->topPanel));
    EXPECT_TRUE(f.hud()->status->readyCheckMark->gameObject()->activeSelf());
}

TEST(UIViewIngameHUD, ShortOpponentNamesShowEmpty) {
    // The results fit cutting off the last five characters: eight leave three, five leave none,
    // and a name shorter than that gives an empty text instead of failing.
    EXPECT_EQ(PlayerStanding::WithoutTail("Ann#1234"), "Ann");
    EXPECT_EQ(PlayerStanding::WithoutTail("#1234"), "");
    EXPECT_EQ(PlayerStanding::WithoutTail("1234"), "");
    EXPECT_EQ(PlayerStanding::Badge(7), "Badge/Rank 7");
}
