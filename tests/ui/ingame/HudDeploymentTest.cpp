/*
 * Checks what presses, drags, touches and the board buttons do to the units on the tiles. The
 * Deployment fixture loads a sandbox, raises both cost limits and chooses a foot man through the
 * HUD, so a tap on a free tile can place one at once. The pointer helpers step the world after
 * each input, so a press, its moves and its release reach the game as separate frames. Results are
 * read from the tiles, the roster's cost totals and the deployment log. The last test uses a
 * campaign instead, where the enemy's units must stay out of reach.
 */
#include "HudFixture.h"
#include "match/BattleRules.h"
#include "platform/Device.h"

namespace {
constexpr const char* kFootMan = "CharacterHumanFootMan";

struct Deployment : ::testing::Test {
    HudFixture f{BattleType::SANDBOX};
    // Price of one foot man, so that totals can be checked as a number of units.
    int cost = 0;
    void SetUp() override {
        f.Load();
        // Far above the price of a few units, so no placement fails for lack of cost.
        f.spawn()->SetTeam1CostLimit(10000);
        f.spawn()->SetTeam2CostLimit(10000);
        ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, kFootMan));
        cost = f.world->Instance<UnitDataManager>()->GetUnitCost(Camp::ALLIANCE, kFootMan);
    }
    bool Has(int board, int x, int y) { return f.tile(board, x, y)->unit != nullptr; }
};
}  // namespace

TEST_F(Deployment, ADragPlacesOnEveryFreeTileOnceAndGoingBackRemovesNothing) {
    // The press itself places at x = 2 and the moves add 3, 4 and 5. In the starting mode a fresh
    // tap on a unit removes it, so the way back shows that a tile is acted on once per press.
    f.Press(f.ScreenOf(1, 2, 3));
    for (int x = 3; x <= 5; ++x) f.MoveTo(f.ScreenOf(1, x, 3));
    for (int x = 4; x >= 2; --x) f.MoveTo(f.ScreenOf(1, x, 3));  // back over the same tiles
    f.Release();
    for (int x = 2; x <= 5; ++x) EXPECT_TRUE(Has(1, x, 3)) << x;
    EXPECT_EQ(f.roster()->Team1TotalCost(), 4 * cost);
    // One entry for each of the four placements; crossing the tiles again logged nothing.
    EXPECT_EQ(f.inter->LastBattlePlayLog.deploymentList.size(), 4u);
}

TEST_F(Deployment, ADragThatBeginsOnAFreeTileOnlyFillsAndKeepsTheUnitsItCrosses) {
    f.Tap(1, 3, 5);
    f.Tap(1, 5, 5);
    ASSERT_TRUE(Has(1, 3, 5));
    // Two entries so far, for x = 3 and 5. The drag over 2 to 6 adds only x = 2, 4 and 6, which
    // makes five units and three more entries.
    const size_t logged = f.inter->LastBattlePlayLog.deploymentList.size();
    f.Press(f.ScreenOf(1, 2, 5));
    for (int x = 3; x <= 6; ++x) f.MoveTo(f.ScreenOf(1, x, 5));
    f.Release();
    for (int x = 2; x <= 6; ++x) EXPECT_TRUE(Has(1, x, 5)) << x;
    EXPECT_EQ(f.roster()->Team1TotalCost(), 5 * cost);
    // A deleteTime of 0 marks a unit that was not removed, so this also catches a unit taken away
    // and placed again during the drag.
    for (const DeployModel& e : f.inter->LastBattlePlayLog.deploymentList) EXPECT_EQ(e.deleteTime, 0.0f) << e.x;
    EXPECT_EQ(f.inter->LastBattlePlayLog.deploymentList.size(), logged + 3);
}

TEST_F(Deployment, APressStartingOnAUnitRemovesItAndPlacesOnTheFreeTilesCrossed) {
    f.Tap(1, 2, 3);
    ASSERT_TRUE(Has(1, 2, 3));
    // The first tile does not turn the whole drag into a removal: its unit goes, while the free
    // tiles at x = 3 and 4 are filled.
    f.Press(f.ScreenOf(1, 2, 3));
    f.MoveTo(f.ScreenOf(1, 3, 3));
    f.MoveTo(f.ScreenOf(1, 4, 3));
    f.Release();
    EXPECT_FALSE(Has(1, 2, 3));
    EXPECT_TRUE(Has(1, 3, 3));
    EXPECT_TRUE(Has(1, 4, 3));
}

TEST_F(Deployment, ANewPressActsAgainOnTheTileOfThePreviousPress) {
    f.Tap(1, 6, 6);
    EXPECT_TRUE(Has(1, 6, 6));
    f.Tap(1, 6, 6);
    EXPECT_FALSE(Has(1, 6, 6));
    f.Tap(2, 6, 6);  // board 2 of the sandbox: a unit of team 2
    ASSERT_TRUE(Has(2, 6, 6));
    // The chosen foot man also goes to team 2, at the same price.
    EXPECT_EQ(f.roster()->Team2TotalCost(), cost);
}

TEST_F(Deployment, PointerOverTheInterfaceOrOffTheBoardsDoesNothing) {
    // The tile under the pointer is free and would take a unit; only this flag holds the tap back.
    f.input().pointerOverUI = true;
    f.Tap(1, 2, 2);
    f.input().pointerOverUI = false;
    EXPECT_FALSE(Has(1, 2, 2));
    f.Press({640.0f, 715.0f});  // the sky above the field
    f.Release();
    EXPECT_EQ(f.roster()->Team1TotalCost(), 0);
    EXPECT_EQ(f.roster()->Team2TotalCost(), 0);
}

// The button goes from AUTO to DEPLOY to the clear mode and back to AUTO. Each mode meets an
// occupied and a free tile, since the modes differ only in what they do with these.
TEST_F(Deployment, SpawnModeCyclesWithItsLabelAndDecidesWhatATouchDoes) {
    Text* label = f.hud()->board->spawnModeText;
    EXPECT_EQ(label->text, f.Localized("UI.Ingame.AutoMode"));
    // Placed in AUTO mode, to serve as the occupied tile for the two other modes.
    f.Tap(1, 1, 1);
    f.hud()->board->spawnModeSelcetButton->Click();
    EXPECT_EQ(f.spawn()->currentSpwanMode, int(SpawnMode::DEPLOY));
    EXPECT_EQ(label->text, f.Localized("UI.Ingame.DeployMode"));
    f.Tap(1, 1, 1);  // occupied: kept
    f.Tap(1, 2, 1);  // free: placed
    EXPECT_TRUE(Has(1, 1, 1));
    EXPECT_TRUE(Has(1, 2, 1));
    f.hud()->board->spawnModeSelcetButton->Click();
    EXPECT_EQ(label->text, f.Localized("UI.Ingame.ClearMode"));
    f.Tap(1, 1, 1);  // occupied: removed
    f.Tap(1, 3, 1);  // free: nothing
    EXPECT_FALSE(Has(1, 1, 1));
    EXPECT_FALSE(Has(1, 3, 1));
    f.hud()->board->spawnModeSelcetButton->Click();
    EXPECT_EQ(f.spawn()->currentSpwanMode, int(SpawnMode::AUTO));
    EXPECT_EQ(label->text, f.Localized("UI.Ingame.AutoMode"));
}

TEST_F(Deployment, ClearButtonsEmptyTheirBoard) {
    f.Tap(1, 1, 1);
    f.Tap(1, 2, 1);
    f.Tap(2, 1, 1);
    f.hud()->board->team1BoardClearButton->Click();
    EXPECT_EQ(f.roster()->Team1TotalCost(), 0);
    EXPECT_EQ(f.roster()->Team2TotalCost(), cost);
    f.hud()->board->team2BoardClearButton->Click();
    EXPECT_EQ(f.roster()->Team2TotalCost(), 0);
}

TEST_F(Deployment, OnPhonesOnlyASingleFingerDeploys) {
    Device::SetPlatform(DevicePlatform::Android);
    // One call is one frame: it replaces the current touches and steps the world once.
    auto finger = [&](std::vector<Touch> touches) {
        f.input().SetTouches(std::move(touches));
        f.world->Step();
    };
    const glm::vec2 a = f.ScreenOf(1, 4, 4), b = f.ScreenOf(1, 5, 4);
    finger({{0, a, {}, TouchPhase::Began}, {1, b, {}, TouchPhase::Began}});  // two fingers: nothing
    EXPECT_FALSE(Has(1, 4, 4));
    EXPECT_FALSE(Has(1, 5, 4));
    finger({{0, a, {}, TouchPhase::Began}});
    // The finger rests on the unit it has just placed, which must not count as a second tap.
    finger({{0, a, {}, TouchPhase::Stationary}});
    // The third value is the movement since the last frame, here from a to b.
    finger({{0, b, b - a, TouchPhase::Moved}});
    finger({{0, a, a - b, TouchPhase::Moved}});  // back over the first tile: kept
    finger({{0, a, {}, TouchPhase::Ended}});
    EXPECT_TRUE(Has(1, 4, 4));
    EXPECT_TRUE(Has(1, 5, 4));
    finger({{0, a, {}, TouchPhase::Began}});  // a new touch acts again
    EXPECT_FALSE(Has(1, 4, 4));
    f.Press(f.ScreenOf(1, 7, 7));  // the mouse is not read on phones
    f.Release();
    EXPECT_FALSE(Has(1, 7, 7));
    Device::ResetRecords();
}

TEST(HudBoards, CampaignTouchesReachOnlyThePlayersBoard) {
    HudFixture f(BattleType::CAMPAIGN);
    // The campaign needs the foot man marked as owned before the scene is loaded, so that Choose
    // can pick it below.
    f.Own(Camp::ALLIANCE, kFootMan);
    f.Load();
    ASSERT_TRUE(f.world->RunUntil([&] { return f.roster()->Team2TotalCost() > 0; }, 2.0f));
    f.spawn()->SetTeam1CostLimit(10000);
    ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, kFootMan));
    const int enemy = f.roster()->Team2TotalCost();
    // Team 2's own board is hidden; the enemy stands on the untouchable board (another layer).
    TileMaker* enemyBoard = f.board(BattleRules::kTeam2Untouchable);
    // The middle tile of the first row; with nine columns, 9 / 2 gives column 4.
    const glm::vec3 p = enemyBoard->TileInfoAt(enemyBoard->gridSizeX / 2, 0)->transform().position();
    f.Press(glm::vec2(Camera::main(*f.world)->WorldToScreenPoint(p)));
    f.Release();
    // Unchanged in both directions: the press neither removed an enemy nor added a unit to team 2.
    EXPECT_EQ(f.roster()->Team2TotalCost(), enemy);
    // The same choice works on the player's own board, so the press before did not fail for want
    // of a unit to place.
    f.Tap(1, 3, 3);
    EXPECT_NE(f.tile(1, 3, 3)->unit, nullptr);
}
