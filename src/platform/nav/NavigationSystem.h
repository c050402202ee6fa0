#pragma once
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/nav/NavTypes.h"

class NavAgent;
class World;

// The navigation of the scene that holds a map: its nav mesh, a query object and one crowd
// that moves every NavAgent of the world. Build it once the map is known:
//
//     auto* nav = world.CreateObject("Navigation")->AddComponent<NavigationSystem>();
//     NavMeshBuildResult built = nav->Build(input);   // built.ok(), built.message
//
// The mesh comes from NavMeshCache: a map's mesh is built once per process and shared, read only,
// by the navigation systems of every world that loads the map, on any thread.
//
// Each frame its Update sends the agents' settings and requests to the crowd, runs
// dtCrowd::update(world().DeltaTime()) once, and copies every agent's position into its transform.
// Same inputs and the same frame steps give the same positions bit for bit on the same build.
class NavigationSystem : public Component {
public:
    NavMeshSettings meshSettings;    // used by Build
    NavCrowdSettings crowdSettings;  // read when the crowd is made; set before Build or Init

    NavigationSystem();
    ~NavigationSystem() override;

    // Takes the mesh of the map's geometry (from NavMeshCache: built on its first use in the
    // process) and makes the query and the crowd. Agents already in the crowd leave it and join the
    // new one on their next update. On failure the old mesh is kept. The result's navMesh is empty:
    // the system holds the mesh.
    NavMeshBuildResult Build(const NavMeshInput& input);
    // Takes a mesh built elsewhere. False (with a logged reason) if the query or crowd cannot be made.
    bool Init(NavMeshPtr mesh);
    // The same with a shared mesh, which nothing may change while it is shared.
    bool Init(std::shared_ptr<dtNavMesh> mesh);
    bool ready() const { return crowd_ != nullptr; }
    // A fresh query and crowd over the same mesh, exactly as right after Init: nothing of the
    // crowd's history (agents that left, growth) is kept. Agents still in it rejoin on their next
    // update. False when there is no mesh.
    bool ResetCrowd();

    // The live system of the world that agents join: the first active, built one.
    static NavigationSystem* For(const World& world);

    // Nearest point on the mesh within maxDistance (world units) of position.
    std::optional<glm::vec3> SamplePosition(glm::vec3 position, float maxDistance) const;

    // ---- raw access, for benchmarks and tools. The crowd is re-created when it grows.
    dtNavMesh* navMesh() const { return mesh_.get(); }
    dtNavMeshQuery* navQuery() const { return query_.get(); }
    dtCrowd* crowd() const { return crowd_.get(); }
    int capacity() const { return capacity_; }
    float maxAgentRadius() const { return maxAgentRadius_; }
    int agentCount() const { return int(agents_.size()); }
    // Milliseconds the last frame's dtCrowd::update took: the navigation work alone.
    double lastCrowdUpdateMs() const { return lastCrowdUpdateMs_; }
    const std::vector<NavAgent*>& agents() const { return agents_; }
    // The crowd parameters used for an agent under these settings.
    static dtCrowdAgentParams AgentParams(const NavAgent& agent, const NavCrowdSettings& settings);
    dtCrowdAgentParams AgentParams(const NavAgent& agent) const { return AgentParams(agent, crowdSettings); }
    // Initialises a crowd the way this system does (avoidance presets, filter), so that a bare
    // crowd given the same agents behaves identically.
    static bool InitCrowd(dtCrowd& crowd, int capacity, float maxAgentRadius, dtNavMesh* mesh);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class NavAgent;
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };

    // ---- agents joining and leaving (called by NavAgent)
    bool Join(NavAgent& agent);
    void Leave(NavAgent& agent, bool keepDestination);
    bool RequestDestination(NavAgent& agent, glm::vec3 target);
    bool WarpAgent(NavAgent& agent, glm::vec3 position);
    glm::vec3 AgentVelocity(const NavAgent& agent) const;
    float RemainingDistance(const NavAgent& agent) const;
    bool PathPending(const NavAgent& agent) const;

    // ---- the frame
    void SendAgentState(NavAgent& agent);  // hand moves, settings, then SendMotion
    void SendMotion(NavAgent& agent);      // stop, resume and destination requests
    void ApplyStop(NavAgent& agent);
    void HoldStopped(NavAgent& agent);
    void CheckArrival(NavAgent& agent);
    void WriteTransform(NavAgent& agent);
    void FetchAhead(size_t i) const;  // memory hints for the agents after agents_[i]
    int AddToCrowd(NavAgent& agent, glm::vec3 position);
    bool Recreate(int capacity, float maxRadius);
    void DropAllAgents(bool keepDestinations = false);
    std::optional<std::pair<dtPolyRef, glm::vec3>> Snap(glm::vec3 position, glm::vec3 halfExtents) const;

    std::shared_ptr<dtNavMesh> mesh_;  // shared with other worlds (NavMeshCache): read only
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    int capacity_ = 0;
    double lastCrowdUpdateMs_ = 0;
    float maxAgentRadius_ = 0;
    std::vector<NavAgent*> agents_;               // in joining order; the crowd index is stored in each agent
    const dtCrowdAgent* crowdEntries_ = nullptr;  // the crowd's first entry, for the memory hints
};
