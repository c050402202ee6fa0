#pragma once
#include <limits>
#include <optional>

#include "match/PlacementResult.h"
#include "units/UnitTypes.h"

class TileInfo;
class TileMaker;

// One placement asked of the rules: where the unit would stand, how big it is, and the team's
// budget. The cost figures of a team without a limit (an opponent's army, a replayed log) are left
// at their defaults, which never refuse.
struct PlacementRequest {
    const TileInfo* tile = nullptr;         // the tile the unit stands on (a large unit's centre)
    const TileMaker* areaBoard = nullptr;   // the board a large unit's 3x3 area is reserved on
    std::optional<CharacterSizeType> size;  // the unit's size; empty when no unit is chosen
    int teamCost = 0;                       // the team's placed cost before this unit
    int unitCost = 0;
    int costLimit = std::numeric_limits<int>::max();
};

// The rules of the deployment boards, asked by everything that puts a unit on a board: the game's
// placement, the headless armies, the replay of a play log and the screen. Nothing is changed.
namespace PlacementRules {

// Placed when the unit may go on the tile; else the first rule it breaks, in this order: no tile
// (NoTile), the team's cost would pass its limit (OverCostLimit, reaching it exactly is allowed),
// no unit chosen (NoUnitSelected), the tile already holds a unit (TileTaken: its own, or for a
// unit of one tile also a large unit's area), a large unit's 3x3 area is not inside the area
// board, off its outer ring and free (AreaNotFree).
PlacementResult Check(const PlacementRequest& request);

// No unit stands on the tile and no large unit's area covers it.
bool IsTileFree(const TileInfo& tile);
// The 3x3 area centred on (cx, cy) lies inside the board, off its outer ring, and no tile of it
// is held. False without a board.
bool IsAreaFree(const TileMaker* board, int cx, int cy);

}  // namespace PlacementRules
