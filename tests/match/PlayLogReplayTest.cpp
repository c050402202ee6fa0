#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "match/BattleRules.h"
#include "match/PlayLogReplay.h"
#include "units/CharacterState.h"

namespace {

DeployModel Entry(const char* id, int x, int y, float addTime, float deleteTime) {
    DeployModel e;
    e.characterId = id;
    e.x = x;
    e.y = y;
    e.addTime = addTime;
    e.deleteTime = deleteTime;
    return e;
}

// Who stands where on team 2's touchable board after the passes, as "id@x,y" in tile order.
std::vector<std::string> Standing(MatchFixture& f) {
    std::vector<std::string> out;
    TileMaker* board = f.board(BattleRules::kTeam2Touchable);
    for (int i = 0; i < board->gridSizeX; ++i)
        for (int j = 0; j < board->gridSizeY; ++j)
            if (TileInfo* t = board->TileInfoAt(i, j); t->unit)
                out.push_back(t->unit->gameObject()->name + "@" + std::to_string(i) + "," + std::to_string(j));
    return out;
}

}  // namespace

// The deployment that stands at the end depends on the log alone, not on when the passes ran:
// a removal takes its own entry's unit, and due steps are applied in the order of their times.
TEST(PlayLogReplay, TheEndDependsOnTheLogNotOnThePassTimes) {
    const char* kA = "CharacterOrcGrunt";
    const char* kB = "CharacterOrcPeon";
    const char* kLarge = "CharacterTrollBrute";
    const struct {
        const char* name;
        std::vector<DeployModel> log;
        std::vector<std::string> standing;
    } cases[] = {
        {"same tile: A removed, B kept", {Entry(kA, 4, 4, 1.0f, 2.0f), Entry(kB, 4, 4, 2.5f, 0)}, {std::string(kB) + "@4,4"}},
        {"same tile: A kept after B went", {Entry(kB, 4, 4, 1.0f, 2.0f), Entry(kA, 4, 4, 2.5f, 0)}, {std::string(kA) + "@4,4"}},
        {"a large unit's area freed, then taken again",
         {Entry(kLarge, 4, 4, 1.0f, 2.0f), Entry(kLarge, 5, 5, 2.5f, 0)},
         {std::string(kLarge) + "@5,5"}},
        {"addTime 0 is never placed", {Entry(kA, 2, 2, 0, 0), Entry(kB, 3, 3, 1.0f, 0)}, {std::string(kB) + "@3,3"}},
        {"placed and removed between two passes", {Entry(kA, 2, 2, 1.01f, 1.02f)}, {}},
    };
    const std::vector<std::vector<float>> schedules = {
        {0.1f, 0.2f, 0.5f, 1.0f, 1.5f, 2.0f, 2.1f, 2.5f, 2.6f, 3.0f, 3.1f}, {3.0f, 3.1f}, {1.0f, 3.0f, 3.1f}};
    for (const auto& c : cases)
        for (const auto& passes : schedules) {
            SCOPED_TRACE(std::string(c.name) + ", first pass at " + std::to_string(passes.front()));
            MatchFixture f(BattleType::SANDBOX);
            f.Load();
            auto* replay = f.world->CreateObject("Replay")->AddComponent<PlayLogReplay>();
            replay->Load(c.log, 2, f.board(BattleRules::kTeam2Touchable));
            bool pending = true;
            for (float now : passes) pending = replay->Pass(now);
            EXPECT_FALSE(pending);
            EXPECT_EQ(Standing(f), c.standing);
        }
}
