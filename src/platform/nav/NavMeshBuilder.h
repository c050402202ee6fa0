#pragma once
#include "platform/nav/NavTypes.h"

// Builds a single-tile Detour navigation mesh from a flat ground rectangle with box obstacles cut out.
// Pure function of its input: the same input and settings give the same mesh bit for bit.
class NavMeshBuilder {
public:
    static NavMeshBuildResult Build(const NavMeshInput& input, const NavMeshSettings& settings = {});

    // Cells the builder allows along one side of the ground (at settings.cellSize).
    static constexpr int kMaxCellsPerSide = 4096;
    // Polygon flag given to every walkable polygon; the crowd's query filter includes it.
    static constexpr unsigned short kWalkableFlag = 1;
};
