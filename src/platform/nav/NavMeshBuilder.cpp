/*
 * Turns a flat ground rectangle and a list of turned boxes into a Detour navigation mesh, using
 * Recast's voxel pipeline. Build checks the input, derives a grid configuration, rasterizes the
 * ground alone, cuts the boxes out of it as unwalkable areas, shrinks what is left by the agent
 * radius, and then goes through regions, contours and polygons to the final mesh. Each stage
 * consumes the one before, so the order is fixed. The first failure ends the build with a status
 * and message, and the owning pointers release the intermediate data.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Recast objects come from its own allocation functions and must go back through the matching free
// function, so each unique_ptr in Build carries one of these deleters instead of using plain
// delete.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

NavMeshBuildResult Fail(NavMeshBuildStatus status, const std::string& message) {
    NavMeshBuildResult result;
    result.status = status;
    result.message = "NavMeshBuilder.Build: " + message;
    return result;
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns an empty string for usable input, otherwise the reason for refusal.
std::string CheckInput(const NavMeshInput& in, const NavMeshSettings& s) {
    if (!Finite(in.groundCenter) || !std::isfinite(in.groundSize.x) || !std::isfinite(in.groundSize.y) || in.groundSize.x <= 0 ||
        in.groundSize.y <= 0)
        return fmt::format("ground size ({}, {}) must be positive and finite", in.groundSize.x, in.groundSize.y);
    // The comparisons are negated so that NaN is refused too: NaN > 0 is false, and its negation
    // is true.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentRadius >= 0) || !(s.agentHeight > 0) || !(s.agentMaxClimb >= 0) ||
        !(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90) || s.vertsPerPoly < 3 || s.vertsPerPoly > DT_VERTS_PER_POLYGON ||
        s.regionMinSize < 0 || s.regionMergeSize < 0)
        return "settings out of range (cell sizes and agent height must be positive, 3..6 vertices per polygon)";
    for (size_t i = 0; i < in.obstacles.size(); ++i) {
        const NavObstacle& o = in.obstacles[i];
        if (!Finite(o.center) || !Finite(o.size) || !std::isfinite(o.yaw) || o.size.x < 0 || o.size.y < 0 || o.size.z < 0)
            return fmt::format("obstacle {} has a negative or non-finite size or position", i);
    }
    return {};
}

rcConfig MakeConfig(const NavMeshInput& in, const NavMeshSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent, so the grid never grants more room or climb than it has.
    // With ch 0.3, a height of 2 becomes 7 cells (6.67 up) and a climb of 0.5 becomes 1 (1.67
    // down); with cs 0.2, a radius of 0.5 becomes 3.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The region settings are side lengths in cells, while Recast wants areas: 8 becomes 64 cells.
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    const glm::vec3 c = in.groundCenter;
    const glm::vec2 half = in.groundSize * 0.5f;
    // The floor sits just under one cell height below the ground, so the ground's voxel top (one
    // cell above its floor) lands on the ground's own height instead of a cell above it.
    cfg.bmin[0] = c.x - half.x;
    // With the ground at 0 and ch 0.2, the floor is at -0.198, so the ground falls in the first
    // cell, whose top is at 0.002.
    cfg.bmin[1] = c.y - cfg.ch * 0.99f;
    cfg.bmin[2] = c.z - half.y;
    cfg.bmax[0] = c.x + half.x;
    cfg.bmax[1] = c.y + s.agentHeight + cfg.ch;
    cfg.bmax[2] = c.z + half.y;
    // The grid lies in the x-z plane: cfg.height is the number of cells along z, not a vertical
    // size.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Two triangles covering the ground, wound so that their normal points up.
void RasterizeGround(rcContext& ctx, const NavMeshInput& in, const rcConfig& cfg, rcHeightfield& hf) {
    const float y = in.groundCenter.y;
    // Recast judges slope by the triangle normal's y, so the opposite winding would leave the
    // whole ground unwalkable.
    const float verts[12] = {cfg.bmin[0], y, cfg.bmin[2], cfg.bmin[0], y, cfg.bmax[2],
                             cfg.bmax[0], y, cfg.bmax[2], cfg.bmax[0], y, cfg.bmin[2]};
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    unsigned char areas[2] = {0, 0};  // rcMarkWalkableTriangles only sets walkable ones
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, 4, tris, 2, areas);
    rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, hf, cfg.walkableClimb);
}

// Marks the obstacle's footprint unwalkable wherever it blocks an agent standing on the ground there:
// from an agent height below its base to a climb above its top.
void CutObstacle(rcContext& ctx, const NavObstacle& o, const NavMeshSettings& s, rcCompactHeightfield& chf) {
    // The yaw is in degrees about the vertical axis, so the footprint turns but its corners stay
    // level.
    const glm::quat turn = glm::angleAxis(glm::radians(o.yaw), glm::vec3(0, 1, 0));
    const glm::vec3 half = o.size * 0.5f;
    const glm::vec3 corners[4] = {{-half.x, 0, -half.z}, {-half.x, 0, half.z}, {half.x, 0, half.z}, {half.x, 0, -half.z}};
    float verts[12];
    for (int i = 0; i < 4; ++i) {
        glm::vec3 p = o.center + turn * corners[i];
        verts[i * 3 + 0] = p.x;
        verts[i * 3 + 1] = o.center.y;
        verts[i * 3 + 2] = p.z;
    }
    // A box centred at height 3.5 and 1 tall, with an agent height of 2, starts blocking at 1, so
    // ground at 0 stays walkable beneath it. Centred at 1 and 2 tall, it starts at -2 and cuts
    // that ground.
    const float hmin = o.center.y - half.y - s.agentHeight;
    const float hmax = o.center.y + half.y + s.agentMaxClimb;
    rcMarkConvexPolyArea(&ctx, verts, 4, hmin, hmax, RC_NULL_AREA, chf);
}

void MarkWalkableFlags(rcPolyMesh& mesh) {
    // Detour's default query filter rejects polygons whose flags are 0, so without this step no
    // path could use the mesh.
    for (int i = 0; i < mesh.npolys; ++i) mesh.flags[i] = mesh.areas[i] == RC_WALKABLE_AREA ? NavMeshBuilder::kWalkableFlag : 0;
}

NavMeshBuildResult MakeDetourMesh(const rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh, const rcConfig& cfg, const NavMeshSettings& s) {
    dtNavMeshCreateParams p{};
    p.verts = pmesh.verts;
    p.vertCount = pmesh.nverts;
    p.polys = pmesh.polys;
    p.polyAreas = pmesh.areas;
    p.polyFlags = pmesh.flags;
    p.polyCount = pmesh.npolys;
    p.nvp = pmesh.nvp;
    p.detailMeshes = dmesh.meshes;
    p.detailVerts = dmesh.verts;
    p.detailVertsCount = dmesh.nverts;
    p.detailTris = dmesh.tris;
    p.detailTriCount = dmesh.ntris;
    // Detour takes these three in world units, unlike the cell counts of the same names in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pmesh.bmin);
    rcVcopy(p.bmax, pmesh.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize))
        return Fail(NavMeshBuildStatus::DetourFailed, "dtCreateNavMeshData refused the polygon mesh");
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        return Fail(NavMeshBuildStatus::DetourFailed, "out of memory for the navigation mesh");
    }
    // DT_TILE_FREE_DATA hands the buffer to the mesh once init succeeds. On failure it still
    // belongs to this function, hence the dtFree below.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail(NavMeshBuildStatus::DetourFailed, "dtNavMesh::init failed");
    }
    NavMeshBuildResult result;
    result.navMesh = std::move(mesh);
    result.polygonCount = pmesh.npolys;
    return result;
}

}  // namespace

NavMeshBuildResult NavMeshBuilder::Build(const NavMeshInput& input, const NavMeshSettings& s) {
    if (std::string bad = CheckInput(input, s); !bad.empty()) return Fail(NavMeshBuildStatus::InvalidInput, bad);
    rcConfig cfg = MakeConfig(input, s);
    // Checked before the heightfield is allocated, because memory and time grow with the product
    // of both sides.
    if (cfg.width > kMaxCellsPerSide || cfg.height > kMaxCellsPerSide)
        return Fail(NavMeshBuildStatus::TooLarge,
                    fmt::format("ground of {} x {} cells exceeds {} per side", cfg.width, cfg.height, kMaxCellsPerSide));
    // False turns off Recast's logging and timers, so failures are told only through the returned
    // result.
    rcContext ctx(false);

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(NavMeshBuildStatus::RecastFailed, "could not create the heightfield");
    RasterizeGround(ctx, input, cfg, *hf);
    // These filters see nothing but the ground, since obstacles are never rasterized; a box's top
    // therefore never becomes a walkable surface.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return Fail(NavMeshBuildStatus::RecastFailed, "could not build the compact heightfield");
    hf.reset();
    // Obstacles are cut before erosion so that walls keep the agent radius from them too.
    for (const NavObstacle& o : input.obstacles) CutObstacle(ctx, o, s, *chf);
    // Paths treat the agent as a point, so the area shrinks by its radius to keep its body clear
    // of edges. Three cells of 0.2 leave a margin of 0.6.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return Fail(NavMeshBuildStatus::RecastFailed, "could not erode the walkable area");
    // The region builder partitions the area by this distance field, so it must be computed first,
    // and after erosion has settled the area.
    if (!rcBuildDistanceField(&ctx, *chf)) return Fail(NavMeshBuildStatus::RecastFailed, "could not build the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(NavMeshBuildStatus::RecastFailed, "could not build regions");

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Fail(NavMeshBuildStatus::RecastFailed, "could not build contours");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Fail(NavMeshBuildStatus::RecastFailed, "could not build the polygon mesh");
    // Stopping here gives an empty result its own status; Detour would refuse a mesh without
    // polygons as a general failure.
    if (pmesh->npolys == 0) return Fail(NavMeshBuildStatus::EmptyMesh, "no walkable polygon left (ground too small or fully covered)");
    MarkWalkableFlags(*pmesh);

    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    // Heights are sampled from the compact heightfield, which is why chf has to outlive the
    // polygon mesh step.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail(NavMeshBuildStatus::RecastFailed, "could not build the detail mesh");
    // Detour copies both meshes into its own buffer, so they can be freed when this returns.
    return MakeDetourMesh(*pmesh, *dmesh, cfg, s);
}
