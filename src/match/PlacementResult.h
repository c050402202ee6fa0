#pragma once

// Why a placement on a board did or did not happen.
enum class PlacementResult {
    Placed = 0,
    ModeForbids,     // the spawn mode does not allow it (clearing, or placing only)
    NoTile,          // no tile, or a board number other than 1 and 2
    OverCostLimit,   // the unit's cost would take the team over its cost limit
    NoUnitSelected,  // no unit is chosen, or the chosen one is not in the catalogue
    AreaNotFree,     // a large unit needs a free 3x3 area off the board's edge
    TileTaken,       // the tile already holds a unit
    NotCreated,      // the unit's template could not be made into an object
};

// The localisation key of the alert the player sees for a refusal; null when there is none.
inline const char* PlacementAlertKey(PlacementResult result) {
    switch (result) {
        case PlacementResult::OverCostLimit: return "UI.Message.cost_limit";
        case PlacementResult::NoUnitSelected: return "UI.Message.need_select_to_deploy";
        default: return nullptr;
    }
}
