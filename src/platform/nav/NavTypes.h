#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;

// A box cut out of the walkable ground: centre and full size in world units, turned by yaw
// degrees about the world y axis (positive yaw turns +z toward +x, like Transform's Euler angles).
struct NavObstacle {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    float yaw = 0.0f;
};

// The walkable geometry of a map: a flat ground rectangle and the obstacles standing on it.
struct NavMeshInput {
    glm::vec3 groundCenter{0.0f};  // y is the ground's height
    glm::vec2 groundSize{0.0f};    // extent along world x and world z
    std::vector<NavObstacle> obstacles;
};

// Recast settings. Lengths are world units, angles degrees. The agent values shape the mesh:
// walls are kept agentRadius away, so every unit's centre stays that far from obstacles.
struct NavMeshSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    int regionMinSize = 8;     // cells per side of the smallest island kept
    int regionMergeSize = 20;  // cells per side below which regions are merged
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    int vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;  // in cells; below 0.9 no detail samples are taken
    float detailSampleMaxError = 1.0f;  // in cell heights
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

enum class NavMeshBuildStatus {
    Ok,
    InvalidInput,  // sizes not positive or not finite, or settings out of range
    TooLarge,      // the ground needs more cells than the builder allows
    EmptyMesh,     // obstacles or erosion left no walkable polygon
    RecastFailed,  // a Recast step ran out of memory or failed
    DetourFailed,  // the Detour tile data or mesh could not be made
};

// Outcome of a build: the mesh on success, otherwise the status and a message naming the step and value.
struct NavMeshBuildResult {
    NavMeshBuildStatus status = NavMeshBuildStatus::Ok;
    std::string message;
    NavMeshPtr navMesh;
    int polygonCount = 0;

    bool ok() const { return status == NavMeshBuildStatus::Ok; }
};

// Avoidance presets of the crowd, from cheap to thorough (adaptive sampling: divisions, rings, depth).
//   Low 5/2/1, Medium 5/2/2, Good 7/2/3, High 7/3/3.
// High is the default: two armies walking through each other cost about 1.1 ms per frame for 200
// agents and 4 ms for 800 here (bench/crowd.cpp), about 1.5 times Low.
enum class AvoidanceQuality { Low = 0, Medium = 1, Good = 2, High = 3 };

// The crowd's fixed settings.
struct NavCrowdSettings {
    // Agents; the crowd is re-created larger when it fills. Detour walks every slot of the crowd
    // several times a frame, used or not, so this is the most a battle fields (two boards of 100
    // tiles) and not more. The capacity changes how long the walks take, never where agents go.
    int capacity = 256;
    float maxAgentRadius = 2.0f;  // largest radius planned for; a larger agent re-creates the crowd
    AvoidanceQuality avoidance = AvoidanceQuality::High;
    float collisionQueryFactor = 12.0f;    // neighbour and wall search range, in agent radii
    float pathOptimizationFactor = 30.0f;  // path visibility optimisation range, in agent radii
    // Separation steers agents apart from every neighbour in the query range; it also holds agents
    // short of a goal next to standing neighbours, so it is off unless asked for.
    bool separation = false;
    float separationWeight = 2.0f;
};
