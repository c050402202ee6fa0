/*
 * Takes a snapshot of what stands on the boards, wipes them, and places the same units afresh
 * through the spawn controller. The snapshot has to be complete before the wipe, because the wipe
 * destroys the unit objects it was read from. After placement the roster is refreshed, and the
 * random generator is seeded last of all.
 */
#include "match/BattleLineup.h"

#include <string>
#include <vector>

#include "match/BattleRules.h"
#include "match/BattleSetup.h"
#include "match/CharacterListModel.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/nav/NavigationSystem.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/UnitTemplate.h"

namespace {

// What is needed to place a unit again. The identifier, level and team are copies that outlive the
// destroyed unit; the board and tile are pointers, which stay usable because clearing empties
// tiles without removing them.
struct Standing {
    TileMaker* board;
    TileInfo* tile;
    std::string characterId;
    int level;
    int team;
};

std::vector<Standing> Collect(World& world, const std::vector<TileMaker*>& boards) {
    std::vector<Standing> out;
    for (TileMaker* board : boards)
        for (int i = 0; i < board->gridSizeX; ++i)
            for (int j = 0; j < board->gridSizeY; ++j) {
                TileInfo* tile = board->TileInfoAt(i, j);
                if (!tile || !tile->unit) continue;
                CharacterState* unit = tile->unit;
                CharacterStat* stat = unit->Stat();
                // The object's name serves as the identifier that UnitTemplate::Find looks up
                // later. A unit without a stat component counts as level 1.
                out.push_back({board, tile, unit->gameObject()->name, stat ? stat->level : 1, unit->Team()});
            }
    return out;
}

void Clear(World& world, const std::vector<TileMaker*>& boards) {
    for (TileMaker* board : boards)
        for (int i = 0; i < board->gridSizeX; ++i)
            for (int j = 0; j < board->gridSizeY; ++j) {
                TileInfo* tile = board->TileInfoAt(i, j);
                if (!tile) continue;
                // Done for every tile, with or without a unit, since a large unit also reserves
                // tiles around it that hold no unit pointer themselves.
                tile->HandlingOccupy(false);
                if (tile->unit) world.DestroyImmediate(tile->unit->gameObject());
                tile->unit = nullptr;
            }
    // Units off any board (none in a normal battle) go too, so that nothing of the deployment stays.
    for (CharacterState* unit : world.FindObjectsOfType<CharacterState>(true)) world.DestroyImmediate(unit->gameObject());
}

}  // namespace

void BattleLineup::Rebuild(World& world, uint64_t seed) {
    std::vector<TileMaker*> boards;
    for (const char* name : {BattleRules::kTeam1Touchable, BattleRules::kTeam2Touchable, BattleRules::kTeam2Untouchable})
        if (TileMaker* board = BattleSetup::Board(world, name); board && board->IsBuilt()) boards.push_back(board);
    // The occupancy of every board is cleared, the areas reserved by large units included.
    const std::vector<Standing> standing = Collect(world, boards);
    Clear(world, boards);
    // Reset between the wipe and the placing, so the old units are gone and the new ones join a
    // fresh crowd.
    for (NavigationSystem* nav : world.FindObjectsOfType<NavigationSystem>(true)) nav->ResetCrowd();
    SpawnController* spawn = world.Instance<SpawnController>();
    for (const Standing& s : standing) {
        auto unitTemplate = UnitTemplate::Find(s.characterId);
        // As when they were first placed: team 2's large units reserve their area on team 2's
        // touchable board, whichever board they stand on.
        TileMaker* areaBoard = s.team == 1 ? s.board : (spawn && spawn->Team2Board() ? spawn->Team2Board() : s.board);
        // A unit that fails is logged and skipped, and the rest are still placed; the battle then
        // starts without it.
        if (!unitTemplate || !spawn || !spawn->PlaceUnit(s.tile, *unitTemplate, s.level, s.team, areaBoard))
            Log::Error("BattleLineup.Rebuild: " + s.characterId + " could not be placed again");
    }
    if (CharacterListModel* roster = world.Instance<CharacterListModel>()) roster->RefreshList();
    // Seeding comes last so that random numbers drawn while clearing or placing cannot shift the
    // sequence the battle draws.
    Random::InitState(seed);
}
