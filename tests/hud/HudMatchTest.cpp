/*
 * Plays the in-game screen through its buttons and board taps and checks the cost gauges, the
 * change from deployment to battle layout, and the multiplayer countdown and start. The fixture
 * sets up the battle type and loads the scene. Most checks follow a click or tap directly, without
 * a world step, so the screen has to react within the call. The countdown and the opponent's
 * replay depend on world time and need steps.
 */
#include "match/BattleController.h"
#include "HudFixture.h"
#include "data/MultiplayLogModel.h"
#include "match/MultiplayController.h"
#include "platform/ui/Image.h"

namespace {
constexpr const char* kFootMan = "CharacterHumanFootMan";
constexpr const char* kPeon = "CharacterOrcPeon";

// One opponent placement for the replay, due addTime seconds into the deployment.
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
    EXPECT_EQ(hud->team1CostText->text, UIViewIngameHUD::GaugeText(0, f.spawn()->Team1CostLimit()));
    EXPECT_EQ(hud->team1CostSlider->maxValue, float(f.spawn()->Team1CostLimit()));
    f.spawn()->SetTeam1CostLimit(1300);
    // The new limit reaches the text without a world step.
    EXPECT_EQ(hud->team1CostText->text, "0 / 1300");
    ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, kFootMan));
    f.Tap(1, 2, 2);
    // The expected cost is read from the roster, so the test does not depend on the authored price
    // of the unit.
    const int cost = f.roster()->Team1CurrentCost();
    ASSERT_GT(cost, 0);
    EXPECT_EQ(hud->team1CostText->text, std::to_string(cost) + " / 1300");
    EXPECT_EQ(hud->team1CostSlider->value(), float(cost));
    EXPECT_EQ(hud->team2CostSlider->value(), 0.0f);
    // An unknown team number must change neither gauge: team 1 keeps the 1300 and team 2 its own
    // limit.
    hud->SetCostMaxValue(3, 5);  // no such team
    EXPECT_EQ(hud->team1CostSlider->maxValue, 1300.0f);
    EXPECT_EQ(hud->team2CostSlider->maxValue, float(f.spawn()->Team2CostLimit()));
}

TEST(UIViewIngameHUD, StartSwitchesToTheBattleLayoutOnlyWhenTheBattleStarts) {
    HudFixture f(BattleType::SANDBOX);
    f.Load();
    UIViewIngameHUD* hud = f.hud();
    EXPECT_FALSE(HudFixture::Shown(hud->bonusCostButton));  // sandbox: no bonus
    EXPECT_FALSE(HudFixture::Shown(hud->timer));
    EXPECT_FALSE(HudFixture::Shown(hud->surrenderButton));
    EXPECT_TRUE(HudFixture::Shown(hud->cameraView));
    // The click's return value is not checked, the refusal shows in the alert and in the phase
    // that stays.
    hud->startButton->Click();  // nobody deployed: refused, the deployment layout stays
    EXPECT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.deploy_team_1")});
    EXPECT_TRUE(HudFixture::Shown(hud->startButton));
    // The button is hidden during deployment, so it is shown by hand to let the click reach its
    // handler, and hidden again so that the later check proves that the start shows it.
    hud->surrenderButton->gameObject()->SetActive(true);
    hud->surrenderButton->Click();  // no battle to give up yet
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);
    hud->surrenderButton->gameObject()->SetActive(false);

    // Raised so that neither placement can fail on cost.
    f.spawn()->SetTeam1CostLimit(10000);
    f.spawn()->SetTeam2CostLimit(10000);
    ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, kFootMan));
    f.Tap(1, 2, 2);
    // The footman stays selected, so the same choice is placed on team 2's board. Both sides now
    // have a unit and the start is accepted.
    f.Tap(2, 2, 2);
    ASSERT_TRUE(hud->startButton->Click());
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_BATTLE);
    EXPECT_FALSE(HudFixture::Shown(f.board(BattleSetup::kTeam1Touchable)->gameObject()));
    EXPECT_FALSE(HudFixture::Shown(f.board(BattleSetup::kTeam2Touchable)->gameObject()));
    for (GameObject* o : {hud->topPanel, hud->uiUnitStatMenu->gameObject(), hud->startButton->gameObject(), hud->backButton->gameObject(),
                          hud->hideTopBarButton->gameObject(), hud->showTopBarButton->gameObject()})
        EXPECT_FALSE(HudFixture::Shown(o)) << o->name;
    EXPECT_TRUE(HudFixture::Shown(hud->cameraView));
    EXPECT_TRUE(HudFixture::Shown(hud->surrenderButton));
    const int before = f.roster()->Team1TotalCost();
    f.Tap(1, 5, 5);  // the boards are gone: touches hit nothing
    EXPECT_EQ(f.roster()->Team1TotalCost(), before);

    hud->surrenderButton->Click();
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::FINISHED_BATTLE);
    // Giving up a sandbox battle counts as a draw, not as a defeat.
    EXPECT_EQ(f.ingame()->team1Result, BattleResultType::DRAW);
}

TEST(UIViewIngameHUD, MultiplayerShowsTheOpponentTheCountdownAndStartsOnceTheReplayIsDone) {
    HudFixture f(BattleType::MULTIPLAYER);
    MultiplayLogModel log;
    log.playerName = "Grimfang#0412";
    // The replay is done only after the second peon at 2.0 s, which leaves time to press start
    // before it.
    log.deploymentList = {Entry(kPeon, 3, 3, 1.0f), Entry(kPeon, 4, 3, 2.0f)};
    f.LoadMultiplayer(log);
    UIViewIngameHUD* hud = f.hud();
    EXPECT_TRUE(HudFixture::Shown(hud->timer));
    EXPECT_TRUE(HudFixture::Shown(hud->enemyReadyStatus));
    EXPECT_FALSE(HudFixture::Shown(hud->bonusCostButton));
    EXPECT_FALSE(HudFixture::Shown(hud->team2BoardClearButton));
    // The "#0412" tail is cut from the name for display.
    EXPECT_EQ(hud->enmeyName->text, "Grimfang");
    EXPECT_FALSE(HudFixture::Shown(hud->readyCheckMark));
    // The countdown text is refreshed by a step, so one is needed before comparing it with the
    // time left.
    f.world->Step();
    EXPECT_EQ(hud->timerText->text, UIViewIngameHUD::RemainTimeText(f.ingame()->maxTime - f.world->Instance<BattleController>()->timePassedInDeploy));

    // Start before the replay has finished: the battle layout at once, the battle when it is done.
    hud->startButton->Click();
    EXPECT_FALSE(HudFixture::Shown(hud->startButton));
    EXPECT_FALSE(HudFixture::Shown(hud->timer));
    // Still before the first peon at 1.0 s, so the start has to be waiting for the replay.
    f.world->RunFor(0.6f);
    EXPECT_EQ(f.phase()->CurrentGamePhase, GamePhaseType::IN_DEPLOY);
    ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 5.0f));
    EXPECT_TRUE(f.world->Instance<MultiplayController>()->IsTeam2DeployFinished());
    EXPECT_TRUE(hud->readyCheckMark->gameObject()->activeSelf());
    // The battle began because the replay was done, not because the deployment time ran out.
    EXPECT_LT(f.world->Instance<BattleController>()->timePassedInDeploy, f.ingame()->maxTime);
}

// Nobody presses start and the opponent's log is empty, so the time limit alone can begin the
// battle.
TEST(UIViewIngameHUD, MultiplayerStartsByItselfWhenTheDeploymentTimeIsUp) {
    HudFixture f(BattleType::MULTIPLAYER);
    MultiplayLogModel log;
    f.LoadMultiplayer(log);
    // Changed after loading, which works because the limit is read while the deployment runs.
    f.ingame()->maxTime = 2.0f;
    ASSERT_TRUE(f.world->RunUntil([&] { return f.phase()->CurrentGamePhase == GamePhaseType::IN_BATTLE; }, 5.0f));
    EXPECT_GE(f.world->Instance<BattleController>()->timePassedInDeploy, 2.0f);
    EXPECT_TRUE(HudFixture::Shown(f.hud()->surrenderButton));
    EXPECT_FALSE(HudFixture::Shown(f.hud()->topPanel));
    EXPECT_TRUE(f.hud()->readyCheckMark->gameObject()->activeSelf());
}

TEST(UIViewIngameHUD, ShortOpponentNamesShowEmpty) {
    EXPECT_EQ(PlayerStanding::WithoutTail("Ann#1234"), "Ann");
    EXPECT_EQ(PlayerStanding::WithoutTail("#1234"), "");
    // Text too short to hold a name and a tail gives an empty name, even without a '#'.
    EXPECT_EQ(PlayerStanding::WithoutTail("1234"), "");
    EXPECT_EQ(PlayerStanding::Badge(7), "Badge/Rank 7");
}
