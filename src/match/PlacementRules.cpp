#include "match/PlacementRules.h"

#include <cstdint>

#include "match/TileInfo.h"
#include "match/TileMaker.h"

namespace PlacementRules {

PlacementResult Check(const PlacementRequest& request) {
    if (!request.tile) return PlacementResult::NoTile;
    if (int64_t(request.teamCost) + request.unitCost > request.costLimit) return PlacementResult::OverCostLimit;
    if (!request.size) return PlacementResult::NoUnitSelected;
    const TileInfo& tile = *request.tile;
    if (*request.size != CharacterSizeType::LARGE) return IsTileFree(tile) ? PlacementResult::Placed : PlacementResult::TileTaken;
    // A large unit's area may lie on another board than the tile it stands on (an opponent's large
    // unit on the untouchable board reserves its area on team 2's touchable board).
    if (tile.unit) return PlacementResult::TileTaken;
    return IsAreaFree(request.areaBoard, tile.x, tile.y) ? PlacementResult::Placed : PlacementResult::AreaNotFree;
}

bool IsTileFree(const TileInfo& tile) { return !tile.unit && !tile.GetIsHolding(); }

bool IsAreaFree(const TileMaker* board, int cx, int cy) {
    if (!board) return false;
    if (cx <= 0 || cx >= board->gridSizeX - 1 || cy <= 0 || cy >= board->gridSizeY - 1) return false;
    for (int i = cx - 1; i <= cx + 1; ++i)
        for (int j = cy - 1; j <= cy + 1; ++j) {
            const TileInfo* tile = board->TileInfoAt(i, j);
            if (!tile || tile->GetIsHolding()) return false;
        }
    return true;
}

}  // namespace PlacementRules
