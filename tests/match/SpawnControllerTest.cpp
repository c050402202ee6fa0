/*
 * Places and removes units through SpawnController and checks what each call leaves behind on the
 * tiles, in the roster, in the costs, in the alerts and in the play log. Selection, limits and
 * mode are set first, since AddOnBoard works from them. Most tests do not step the world between
 * calls, so the effects are read immediately and the deployment timer keeps the value a test gives
 * it.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "match/BattleController.h"
#include "match/BattleRules.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/UnitTemplate.h"

namespace {
constexpr const char* kFootMan = "CharacterHumanFootMan";  // SMALL
// Goes through the camps in order and returns the first LARGE unit, so the tests do not depend on
// a particular id. The camp is written only on success; with no such unit the result is null,
// which callers check.
const char* LargeUnit(MatchFixture& f, Camp* camp) {
    for (Camp c : {Camp::ALLIANCE, Camp::HORDE, Camp::EPIC}) {
        UnitDataManager* units = f.world->Instance<UnitDataManager>();
        const auto& list = c == Camp::ALLIANCE ? units->HumanUnitList()
                           : c == Camp::HORDE  ? units->MonsterUnitList()
                                               : units->EpicUnitList();
        for (const auto& m : list)
            if (auto t = units->GetUnitTemplate(c, m.characterId); t && t->SizeType() == CharacterSizeType::LARGE) {
                *camp = c;
                // Static, so the returned pointer stays valid after the return. A later call that
                // finds a unit overwrites the text.
                static std::string id;
                id = m.characterId;
                return id.c_str();
            }
    }
    return nullptr;
}
}  // namespace

TEST(SpawnController, CostLimitAndSelectionAlerts) {
    MatchFixture f(BattleType::SANDBOX);
    f.Load();
    const int cost = f.world->Instance<UnitDataManager>()->GetUnitCost(Camp::ALLIANCE, kFootMan);
    ASSERT_GT(cost, 0);
    // Room for exactly two footmen: the second brings the total to the limit, the third would make
    // it three times the cost and is refused with an alert, leaving its tile free.
    f.spawn()->SetTeam1CostLimit(2 * cost);
    f.Select(Camp::ALLIANCE, kFootMan);
    f.spawn()->AddOnBoard(f.tile(1, 1, 1), 1);
    f.spawn()->AddOnBoard(f.tile(1, 2, 1), 1);  // reaching the limit exactly is allowed
    EXPECT_EQ(f.roster()->Team1TotalCost(), 2 * cost);
    EXPECT_TRUE(f.Alerts().empty());
    f.spawn()->AddOnBoard(f.tile(1, 3, 1), 1);
    EXPECT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.cost_limit")});
    EXPECT_FALSE(f.tile(1, 3, 1)->GetIsHolding());

    // A second match, because the first already has a selection and an open alert.
    MatchFixture g(BattleType::SANDBOX);
    g.Load();
    g.spawn()->AddOnBoard(g.tile(1, 1, 1), 1);  // nothing selected
    EXPECT_EQ(g.Alerts(), std::vector<std::string>{g.Localized("UI.Message.need_select_to_deploy")});
    g.Select(Camp::HORDE, kFootMan);  // an ALLIANCE unit asked for as HORDE is not found
    g.spawn()->AddOnBoard(g.tile(1, 2, 1), 1);
    EXPECT_EQ(g.roster()->Team1TotalCost(), 0);
}

// A large unit takes the 3 by 3 block around its centre. All nine tiles are held, but only the
// centre carries the unit, and removal works from there alone.
TEST(SpawnController, LargeUnitsReserveTheirBlockAndAreRemovedFromTheCentreOnly) {
    MatchFixture f(BattleType::SANDBOX);
    f.Load();
    Camp camp = Camp::ALLIANCE;
    const char* large = LargeUnit(f, &camp);
    ASSERT_NE(large, nullptr);
    f.spawn()->SetTeam1CostLimit(10000);
    f.Select(camp, large);
    // With its centre at x = 0 the block would need a column at -1, outside the board. The last
    // column below fails in the same way on the other side.
    f.spawn()->AddOnBoard(f.tile(1, 0, 4), 1);  // the outer ring: nothing happens, no message
    TileMaker* board = f.board(BattleRules::kTeam1Touchable);
    f.spawn()->AddOnBoard(f.tile(1, board->gridSizeX - 1, 4), 1);
    EXPECT_EQ(f.roster()->Team1TotalCost(), 0);
    EXPECT_TRUE(f.Alerts().empty());

    f.spawn()->AddOnBoard(f.tile(1, 1, 1), 1);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y) {
            EXPECT_TRUE(f.tile(1, x, y)->GetIsHolding());
            EXPECT_EQ(f.tile(1, x, y)->unit != nullptr, x == 1 && y == 1);
        }
    f.spawn()->DeleteOnBoard(f.tile(1, 0, 0), 1);  // an outer tile of the block removes nothing
    EXPECT_GT(f.roster()->Team1TotalCost(), 0);
    f.spawn()->DeleteOnBoard(f.tile(1, 1, 1), 1);
    EXPECT_EQ(f.roster()->Team1TotalCost(), 0);
    // Removing the unit must free the whole block; a tile left held would refuse later placements
    // though nothing stands there.
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y) EXPECT_FALSE(f.tile(1, x, y)->GetIsHolding());
}

TEST(SpawnController, PlayLogRecordsBoardOneWithTimesAndModes) {
    MatchFixture f(BattleType::SANDBOX);
    f.Load();
    f.spawn()->SetTeam1CostLimit(10000);
    f.spawn()->SetTeam2CostLimit(10000);
    f.Select(Camp::ALLIANCE, kFootMan);
    // The log takes its times from this timer. Setting it by hand gives exact values that can be
    // compared without a tolerance.
    f.world->Instance<BattleController>()->timePassedInDeploy = 2.0f;
    f.spawn()->AddOnBoard(f.tile(1, 3, 4), 1);
    f.world->Instance<BattleController>()->timePassedInDeploy = 3.0f;
    f.spawn()->DeleteOnBoard(f.tile(1, 3, 4), 1);
    f.world->Instance<BattleController>()->timePassedInDeploy = 4.0f;
    f.spawn()->AddOnBoard(f.tile(1, 3, 4), 1);
    f.spawn()->AddOnBoard(f.tile(1, 5, 5), 1);
    f.spawn()->AddOnBoard(f.tile(2, 5, 5), 2);  // board 2 is never logged

    // A reference to the live list, so the checks after later removals see the updated entries.
    // Entry 0 is the footman at (3, 4) from 2 to 3, entry 1 the one placed there again at 4, entry
    // 2 the one at (5, 5).
    auto& log = f.inter->LastBattlePlayLog.deploymentList;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].x, 3);
    EXPECT_EQ(log[0].addTime, 2.0f);
    EXPECT_EQ(log[0].deleteTime, 3.0f);
    // Zero stands for a unit not removed so far. The second placement on the same tile has its own
    // entry and does not reopen the first.
    EXPECT_EQ(log[1].deleteTime, 0.0f);
    EXPECT_EQ(log[1].level, f.world->Instance<UnitDataManager>()->GetUnitLv(Camp::ALLIANCE, kFootMan));

    // The mode is stored as an int, hence the cast.
    f.spawn()->currentSpwanMode = int(SpawnMode::DEPLOY);
    f.spawn()->DeleteOnBoard(f.tile(1, 5, 5), 1);  // DEPLOY: a touch on a unit does nothing
    EXPECT_EQ(log[2].deleteTime, 0.0f);
    f.spawn()->currentSpwanMode = int(SpawnMode::CLEAR);
    f.spawn()->AddOnBoard(f.tile(1, 6, 6), 1);  // CLEAR: a touch on a free tile does nothing
    EXPECT_EQ(log.size(), 3u);

    f.world->Instance<BattleController>()->timePassedInDeploy = 9.0f;
    // Clearing the board stamps the current time on the entries still open and leaves closed ones
    // alone.
    f.spawn()->DeleteAllOnBoard(1);
    EXPECT_EQ(log[0].deleteTime, 3.0f);  // removed earlier: keeps its time
    EXPECT_EQ(log[1].deleteTime, 9.0f);
    EXPECT_EQ(log[2].deleteTime, 9.0f);
    EXPECT_EQ(f.roster()->Team1TotalCost(), 0);

    // Still there after board 1 was cleared, so clearing keeps to its own board. Team 2's unit is
    // turned by 180 degrees.
    CharacterState* sandboxEnemy = f.tile(2, 5, 5)->unit;
    ASSERT_NE(sandboxEnemy, nullptr);
    EXPECT_EQ(sandboxEnemy->Team(), 2);
    EXPECT_NEAR(sandboxEnemy->transform().eulerAngles().y, 180.0f, 0.01f);
    EXPECT_EQ(sandboxEnemy->Stat()->Level(), 1);  // keeps the template's level
}

// A tile holds one unit. A placement on a tile a unit stands on, or that a large unit's area
// covers, or a large unit whose area would cover another unit, is refused and changes neither the
// roster, the cost nor the play log; PlaceUnit (opponents, replays) keeps to the same rule.
TEST(SpawnController, ATakenTileTakesNoSecondUnit) {
    MatchFixture f(BattleType::SANDBOX);
    f.Load();
    Camp largeCamp = Camp::ALLIANCE;
    const char* large = LargeUnit(f, &largeCamp);
    ASSERT_NE(large, nullptr);
    UnitDataManager* units = f.world->Instance<UnitDataManager>();
    const int footManCost = units->GetUnitCost(Camp::ALLIANCE, kFootMan);
    const auto& log = f.inter->LastBattlePlayLog.deploymentList;
    f.spawn()->SetTeam1CostLimit(10000);

    f.Select(Camp::ALLIANCE, kFootMan);
    ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(1, 4, 4), 1), PlacementResult::Placed);
    // Kept to show later that the same unit still stands here and was not replaced by another of
    // its kind.
    CharacterState* first = f.tile(1, 4, 4)->unit;
    EXPECT_EQ(f.spawn()->AddOnBoard(f.tile(1, 4, 4), 1), PlacementResult::TileTaken);
    EXPECT_EQ(f.tile(1, 4, 4)->unit, first);
    EXPECT_EQ(f.roster()->Team1CharacterList()->size(), 1u);
    EXPECT_EQ(f.roster()->Team1TotalCost(), footManCost);
    EXPECT_EQ(log.size(), 1u);

    f.Select(largeCamp, large);
    ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(1, 1, 1), 1), PlacementResult::Placed);  // holds (0..2, 0..2)
    // The cost with the footman and the large unit in place; every refused case below has to leave
    // it unchanged.
    const int placedCost = f.roster()->Team1TotalCost();
    const struct {
        const char* what;
        Camp camp;
        const char* id;
        int x, y;
        PlacementResult expected;
    } cases[] = {
        {"a foot man where the large unit stands", Camp::ALLIANCE, kFootMan, 1, 1, PlacementResult::TileTaken},
        {"a foot man inside the large unit's area", Camp::ALLIANCE, kFootMan, 2, 2, PlacementResult::TileTaken},
        {"a large unit where the large unit stands", largeCamp, large, 1, 1, PlacementResult::TileTaken},
        {"a large unit where the foot man stands", largeCamp, large, 4, 4, PlacementResult::TileTaken},
        {"a large unit whose area covers the foot man", largeCamp, large, 5, 5, PlacementResult::AreaNotFree},
        {"a large unit whose area overlaps the other's", largeCamp, large, 3, 2, PlacementResult::AreaNotFree},
    };
    // The result tells which check failed: TileTaken when the chosen tile itself is held,
    // AreaNotFree when only a neighbour is. Centre (5, 5) covers 4 to 6 both ways and meets the
    // footman at (4, 4); centre (3, 2) covers columns 2 to 4 and rows 1 to 3 and meets the block
    // at (2, 1) and (2, 2).
    for (const auto& c : cases) {
        f.Select(c.camp, c.id);
        EXPECT_EQ(f.spawn()->AddOnBoard(f.tile(1, c.x, c.y), 1), c.expected) << c.what;
        EXPECT_EQ(f.roster()->Team1TotalCost(), placedCost) << c.what;
        EXPECT_EQ(log.size(), 2u) << c.what;
    }
    EXPECT_EQ(f.tile(1, 4, 4)->unit, first);
    EXPECT_TRUE(f.Alerts().empty());  // the player sees the unit already there, not a message

    TileMaker* board = f.board(BattleRules::kTeam1Touchable);
    auto footMan = units->GetUnitTemplate(Camp::ALLIANCE, kFootMan);
    ASSERT_NE(footMan, nullptr);
    // PlaceUnit reports a refusal with null. The first tile carries a unit, while (2, 2) is merely
    // held by the large one, so looking at the tile's unit alone would not be enough.
    EXPECT_EQ(f.spawn()->PlaceUnit(f.tile(1, 4, 4), *footMan, 1, 1, board), nullptr);
    EXPECT_EQ(f.spawn()->PlaceUnit(f.tile(1, 2, 2), *footMan, 1, 1, board), nullptr);
    EXPECT_EQ(f.roster()->Team1CharacterList()->size(), 2u);
}
