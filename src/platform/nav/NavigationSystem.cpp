/*
 * Moves the agents of a world over a Detour nav mesh and keeps each agent's crowd entry and
 * transform in step. Init makes a query and a crowd and swaps them in once both exist; agents then
 * enter through Join, which snaps them to the mesh and takes a crowd slot. Requests set flags on
 * the agent that SendMotion turns into crowd calls. Update sends all agent state, steps the crowd,
 * then holds stopped agents, checks arrivals and writes transforms. Crowd indices can change when
 * the crowd is re-created or an agent warps, so crowdIndex_ must be read afresh after either.
 */
#include "platform/nav/NavigationSystem.h"

#include <chrono>

#include <DetourCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshCache.h"

namespace {

constexpr int kQueryNodes = 2048;
// How far from a requested point the nearest walkable point is searched (half extents, world units).
const glm::vec3 kSnapHalfExtents{10.0f, 10.0f, 10.0f};
// Below this horizontal speed WriteTransform leaves the heading alone.
constexpr float kMinTurnSpeed = 0.1f;   // world units per second
constexpr float kMinAgentSize = 0.01f;  // world units

// Holds plain pointers in the order the systems woke, which decides the one For returns. A system
// must take itself out before it dies.
std::vector<NavigationSystem*>& Registry() {
    // Per thread: a world and its objects live on the thread that made them.
    static thread_local std::vector<NavigationSystem*> systems;
    return systems;
}

// Does nothing when the system is not listed, so OnDestroy and the destructor can both call it.
void Unregister(NavigationSystem* system) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), system), r.end());
}

glm::vec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }

// Clears the current velocity, the one chosen by avoidance and the desired one together: the crowd
// accelerates vel towards nvel, so a value left in one of them could set the agent moving again.
void ZeroVelocity(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    ag.desiredSpeed = 0;
}

// Along the agent's next corners, then straight on to the end of its corridor.
float PathDistance(const dtCrowdAgent& ag) {
    glm::vec3 p = ToVec(ag.npos);
    float d = 0;
    for (int i = 0; i < ag.ncorners; ++i) {
        glm::vec3 c = ToVec(&ag.cornerVerts[i * 3]);
        d += glm::distance(p, c);
        p = c;
    }
    // The crowd holds just the next few corners, so on a long path the last part is a
    // straight-line estimate. From (0,0,0) with corners (3,0,0) and (3,0,4), the last not flagged
    // as the end, and a target at (3,0,10), the result is 3 + 4 + 6 = 13.
    if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::distance(p, ToVec(ag.corridor.getTarget()));
    return d;
}

// True from the moment a target is requested until its path is found or has failed; an agent
// without a target is not planning.
bool Planning(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() {
    DropAllAgents();
    Unregister(this);
}

void NavigationSystem::Awake() { Registry().push_back(this); }

void NavigationSystem::OnDestroy() {
    DropAllAgents();
    Unregister(this);
    // The crowd and the query hold raw pointers to the mesh, so the mesh is released last.
    crowd_.reset();
    query_.reset();
    mesh_.reset();
}

// A system that has no crowd yet is passed over, so an agent cannot be given one it could not
// join.
NavigationSystem* NavigationSystem::For(const World& world) {
    for (NavigationSystem* s : Registry())
        if (&s->world() == &world && s->ready() && s->isActiveAndEnabled()) return s;
    return nullptr;
}

// ---------------------------------------------------------------- set-up

NavMeshBuildResult NavigationSystem::Build(const NavMeshInput& input) {
    std::shared_ptr<const NavMeshCache::Entry> built = NavMeshCache::Get(input, meshSettings);
    NavMeshBuildResult result;
    result.status = built->status;
    result.message = built->message;
    result.polygonCount = built->polygonCount;
    // A failed build returns before Init, so the current mesh, crowd and agents stay as they were.
    if (!result.ok()) {
        Log::Error(result.message);
        return result;
    }
    if (!Init(built->mesh)) {
        result.status = NavMeshBuildStatus::DetourFailed;
        result.message = "NavigationSystem.Build: the query or the crowd could not be made";
    }
    return result;
}

bool NavigationSystem::InitCrowd(dtCrowd& crowd, int capacity, float maxAgentRadius, dtNavMesh* mesh) {
    if (!crowd.init(capacity, maxAgentRadius, mesh)) return false;
    struct Preset {
        unsigned char divs, rings, depth;
    };
    const Preset presets[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};  // AvoidanceQuality order
    dtObstacleAvoidanceParams params;
    // Starts from the crowd's own defaults, so the fields not set in the loop keep valid values.
    std::memcpy(&params, crowd.getObstacleAvoidanceParams(0), sizeof(params));
    // The slot number is what AgentParams stores in obstacleAvoidanceType, so the presets must
    // stay in the order of the enum.
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = presets[i].divs;
        params.adaptiveRings = presets[i].rings;
        params.adaptiveDepth = presets[i].depth;
        crowd.setObstacleAvoidanceParams(i, &params);
    }
    // Filter 0 is the one AgentParams selects and Snap searches with, so points are snapped to the
    // same polygons that paths may cross.
    crowd.getEditableFilter(0)->setIncludeFlags(NavMeshBuilder::kWalkableFlag);
    return true;
}

bool NavigationSystem::Init(NavMeshPtr mesh) { return Init(std::shared_ptr<dtNavMesh>(std::move(mesh))); }

// Builds everything in locals before a member is touched, so each early return leaves the running
// system whole.
bool NavigationSystem::Init(std::shared_ptr<dtNavMesh> mesh) {
    if (!mesh) {
        Log::Error("NavigationSystem.Init: no mesh given");
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        Log::Error("NavigationSystem.Init: the mesh query could not be made");
        return false;
    }
    const int capacity = std::max(1, crowdSettings.capacity);
    const float maxRadius = std::max(0.01f, crowdSettings.maxAgentRadius);
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !InitCrowd(*crowd, capacity, maxRadius, mesh.get())) {
        Log::Error(fmt::format("NavigationSystem.Init: a crowd of {} agents could not be made", capacity));
        return false;
    }
    // Agents must leave while the old crowd still exists, because their indices refer to it. Their
    // destinations survive as points and are snapped to the new mesh when they rejoin.
    DropAllAgents(/*keepDestinations=*/true);
    crowd_ = std::move(crowd);  // the old crowd goes before the mesh it refers to
    query_ = std::move(query);
    mesh_ = std::move(mesh);
    capacity_ = capacity;
    maxAgentRadius_ = maxRadius;
    return true;
}

bool NavigationSystem::ResetCrowd() {
    if (!mesh_) return false;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh_.get(), kQueryNodes))) return false;
    // Sizes come from crowdSettings again, not from capacity_: a crowd set to 64 that had grown to
    // 128 goes back to 64.
    const int capacity = std::max(1, crowdSettings.capacity);
    const float maxRadius = std::max(0.01f, crowdSettings.maxAgentRadius);
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !InitCrowd(*crowd, capacity, maxRadius, mesh_.get())) return false;
    DropAllAgents(/*keepDestinations=*/true);
    crowd_ = std::move(crowd);
    query_ = std::move(query);
    capacity_ = capacity;
    maxAgentRadius_ = maxRadius;
    return true;
}

// Finds the nearest walkable polygon touching the box around position, and the point on it. Query
// and crowd are replaced together, so testing query_ also covers the crowd's filter.
std::optional<std::pair<dtPolyRef, glm::vec3>> NavigationSystem::Snap(glm::vec3 position, glm::vec3 halfExtents) const {
    if (!query_) return std::nullopt;
    dtPolyRef ref = 0;
    glm::vec3 nearest = position;
    dtStatus status = query_->findNearestPoly(&position.x, &halfExtents.x, crowd_->getFilter(0), &ref, &nearest.x);
    // The search succeeds with a zero reference when the box holds no polygon, so the status alone
    // is not enough.
    if (dtStatusFailed(status) || ref == 0) return std::nullopt;
    return std::make_pair(ref, nearest);
}

std::optional<glm::vec3> NavigationSystem::SamplePosition(glm::vec3 position, float maxDistance) const {
    auto snapped = Snap(position, glm::vec3(maxDistance));
    // The search box reaches further at its corners than maxDistance: with 2 units a corner lies
    // about 3.46 away. The distance test cuts the box down to a sphere.
    if (!snapped || glm::distance(snapped->second, position) > maxDistance) return std::nullopt;
    return snapped->second;
}

dtCrowdAgentParams NavigationSystem::AgentParams(const NavAgent& agent, const NavCrowdSettings& s) {
    // Detour asserts on non-positive sizes and ranges: authored values are held inside its limits.
    auto atLeast = [](float v, float low) { return v >= low ? v : low; };  // NaN goes to low too
    dtCrowdAgentParams p{};
    p.radius = atLeast(agent.radius, kMinAgentSize);
    p.height = atLeast(agent.height, kMinAgentSize);
    p.maxAcceleration = atLeast(agent.acceleration, 0.0f);
    p.maxSpeed = atLeast(agent.speed, 0.0f);
    // Both ranges scale with the clamped radius, and a factor below 1 counts as 1, so they do not
    // fall below the agent's own size. Radius 0.5 with factor 12 gives 6 units.
    p.collisionQueryRange = p.radius * atLeast(s.collisionQueryFactor, 1.0f);
    p.pathOptimizationRange = p.radius * atLeast(s.pathOptimizationFactor, 1.0f);
    p.separationWeight = s.separationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    (s.separation ? DT_CROWD_SEPARATION : 0);
    // Held to 0..3, the four presets InitCrowd fills in.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(int(s.avoidance), 0, 3));
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

// ---------------------------------------------------------------- crowd membership

int NavigationSystem::AddToCrowd(NavAgent& agent, glm::vec3 position) {
    // Capacity and largest radius are fixed when a dtCrowd is initialised, so outgrowing either
    // needs a new crowd. Doubling keeps this rare: the 65th agent of a crowd of 64 makes it 128.
    const int capacity = agentCount() >= capacity_ ? capacity_ * 2 : capacity_;
    const float maxRadius = std::max(maxAgentRadius_, agent.radius);
    if ((capacity != capacity_ || maxRadius != maxAgentRadius_) && !Recreate(capacity, maxRadius)) return -1;
    dtCrowdAgentParams params = AgentParams(agent);
    int index = crowd_->addAgent(&position.x, &params);
    // Remembers the settings just sent, so SendAgentState passes them on again only after a
    // change.
    agent.appliedSpeed_ = agent.speed;
    agent.appliedAcceleration_ = agent.acceleration;
    agent.appliedRadius_ = agent.radius;
    agent.appliedHeight_ = agent.height;
    return index;
}

// Moves all agents into a new crowd over the same mesh, and touches the old one only after the new
// one is initialised. Polygon references stay valid because the mesh does not change.
bool NavigationSystem::Recreate(int capacity, float maxRadius) {
    std::unique_ptr<dtCrowd, CrowdDeleter> fresh(dtAllocCrowd());
    if (!fresh || !InitCrowd(*fresh, capacity, maxRadius, mesh_.get())) {
        Log::Error(fmt::format("NavigationSystem: a crowd of {} agents could not be made", capacity));
        return false;
    }
    std::vector<NavAgent*> order = agents_;
    // addAgent takes the first free slot, so adding in the old slot order keeps the agents'
    // relative order in the crowd while closing gaps: slots 0, 2 and 5 become 0, 1 and 2.
    std::sort(order.begin(), order.end(), [](NavAgent* a, NavAgent* b) { return a->crowdIndex_ < b->crowdIndex_; });
    for (NavAgent* a : order) {
        const dtCrowdAgent* old = crowd_->getAgent(a->crowdIndex_);
        dtCrowdAgentParams params = AgentParams(*a);
        int index = fresh->addAgent(old->npos, &params);
        dtCrowdAgent* ag = fresh->getEditableAgent(index);
        // A newly added agent stands still; copying the velocities lets it carry on at its old
        // pace.
        dtVcopy(ag->vel, old->vel);
        dtVcopy(ag->nvel, old->nvel);
        dtVcopy(ag->dvel, old->dvel);
        // Only targets the old crowd was already working on are requested here. A dirty
        // destination is left to SendMotion, and stopped or arrived agents must stay without a
        // target.
        if (!a->stoppedApplied_ && a->hasDestination_ && !a->arrived_ && !a->destinationDirty_)
            fresh->requestMoveTarget(index, a->destinationRef_, &a->destination_.x);
        a->crowdIndex_ = index;
    }
    // Frees the old crowd, so dtCrowdAgent pointers and indices taken before this call no longer
    // hold.
    crowd_ = std::move(fresh);
    capacity_ = capacity;
    maxAgentRadius_ = maxRadius;
    Log::Info(fmt::format("NavigationSystem: crowd re-created for {} agents of radius up to {}", capacity, maxRadius));
    return true;
}

// Needs walkable mesh within the snap box around the agent's transform. On failure the agent gets
// no system_ or crowd index.
bool NavigationSystem::Join(NavAgent& agent) {
    if (!crowd_) return false;
    auto snapped = Snap(agent.transform().position(), kSnapHalfExtents);
    if (!snapped) return false;
    int index = AddToCrowd(agent, snapped->second);
    if (index < 0) return false;
    agent.system_ = this;
    agent.crowdIndex_ = index;
    agent.stoppedApplied_ = false;
    // Listed only after AddToCrowd: if that re-creates the crowd, Recreate walks agents_ and would
    // otherwise meet an agent that has no slot in the old one.
    agents_.push_back(&agent);
    // Sets lastWritten_ to the snapped position; without this SendAgentState would take the
    // difference for a move by hand and warp the agent.
    WriteTransform(agent);
    if (agent.hasDestination_ && !RequestDestination(agent, agent.destination_)) agent.hasDestination_ = false;
    SendAgentState(agent);
    return true;
}

// Frees the crowd slot and clears the agent's link to this system. Erasing keeps the others in
// joining order.
void NavigationSystem::Leave(NavAgent& agent, bool keepDestination) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
    agent.system_ = nullptr;
    agent.crowdIndex_ = -1;
    agent.stoppedApplied_ = false;
    agent.arrived_ = false;
    agent.hasDestination_ = keepDestination && agent.hasDestination_;
    // A kept destination is marked as not yet sent, since the crowd that knew it no longer holds
    // this agent.
    agent.destinationDirty_ = agent.hasDestination_;
}

void NavigationSystem::DropAllAgents(bool keepDestinations) {
    // Works on a copy because Leave erases from agents_.
    std::vector<NavAgent*> all = agents_;
    for (NavAgent* a : all) Leave(*a, keepDestinations);
}

// ---------------------------------------------------------------- requests

bool NavigationSystem::RequestDestination(NavAgent& agent, glm::vec3 target) {
    // A target with no mesh nearby is refused before anything is written, so the previous
    // destination stays in force.
    auto snapped = Snap(target, kSnapHalfExtents);
    if (!snapped) return false;
    agent.destinationRef_ = snapped->first;
    agent.destination_ = snapped->second;
    agent.hasDestination_ = true;
    agent.arrived_ = false;
    agent.destinationDirty_ = true;
    // A moving agent gets the request at once; for a stopped one the dirty flag stays set until it
    // resumes.
    SendMotion(agent);
    return true;
}

bool NavigationSystem::WarpAgent(NavAgent& agent, glm::vec3 position) {
    auto snapped = Snap(position, kSnapHalfExtents);
    if (!snapped) return false;
    // Snapping comes first, so a refused warp leaves the agent in the crowd. Removing and adding
    // it again drops its old path and velocity.
    crowd_->removeAgent(agent.crowdIndex_);
    dtCrowdAgentParams params = AgentParams(agent);
    // The index may differ from the old one: an agent leaving slot 5 while slot 2 is free lands in
    // slot 2.
    agent.crowdIndex_ = crowd_->addAgent(&snapped->second.x, &params);  // the freed slot is free
    WriteTransform(agent);
    // The pin has to move too, or HoldStopped would pull the agent back to where it stopped.
    if (agent.stoppedApplied_) {
        agent.pin_ = snapped->second;
        agent.pinRef_ = snapped->first;
    }
    // The new entry has no target, so the destination is sent again, even if the agent had arrived
    // before the warp.
    if (agent.hasDestination_) {
        agent.arrived_ = false;
        agent.destinationDirty_ = true;
    }
    SendMotion(agent);
    return true;
}

// Drops the target and records the position and its polygon, which HoldStopped restores after each
// crowd update. The destination itself stays on the agent for a later resume.
void NavigationSystem::ApplyStop(NavAgent& agent) {
    crowd_->resetMoveTarget(agent.crowdIndex_);
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
    ZeroVelocity(*ag);
    agent.pin_ = ToVec(ag->npos);
    agent.pinRef_ = ag->corridor.getFirstPoly();
    agent.stoppedApplied_ = true;
}

void NavigationSystem::SendMotion(NavAgent& agent) {
    // Returns with destinationDirty_ untouched, so a request made during a stop is kept.
    if (agent.isStopped) {
        if (!agent.stoppedApplied_) ApplyStop(agent);
        return;
    }
    if (agent.stoppedApplied_) {
        agent.stoppedApplied_ = false;
        // ApplyStop removed the crowd's target, so an unfinished trip must be requested again. An
        // agent that had arrived stays where it is.
        if (agent.hasDestination_ && !agent.arrived_) agent.destinationDirty_ = true;
    }
    if (agent.destinationDirty_) {
        crowd_->requestMoveTarget(agent.crowdIndex_, agent.destinationRef_, &agent.destination_.x);
        agent.destinationDirty_ = false;
    }
}

void NavigationSystem::SendAgentState(NavAgent& agent) {
    // An exact comparison works because lastWritten_ was read back from the transform. If the new
    // position is off the mesh the warp is refused, and the second pass of Update puts the
    // transform back to the crowd's position.
    if (agent.transform().position() != agent.lastWritten_) WarpAgent(agent, agent.transform().position());
    if (agent.speed != agent.appliedSpeed_ || agent.acceleration != agent.appliedAcceleration_ || agent.radius != agent.appliedRadius_ ||
        agent.height != agent.appliedHeight_) {
        // The crowd must allow the radius before the parameters go in. Recreate renumbers the
        // agents, so crowdIndex_ is read after it.
        if (agent.radius > maxAgentRadius_) Recreate(capacity_, agent.radius);
        dtCrowdAgentParams params = AgentParams(agent);
        crowd_->updateAgentParameters(agent.crowdIndex_, &params);
        agent.appliedSpeed_ = agent.speed;
        agent.appliedAcceleration_ = agent.acceleration;
        agent.appliedRadius_ = agent.radius;
        agent.appliedHeight_ = agent.height;
    }
    SendMotion(agent);
}

// ---------------------------------------------------------------- the frame

// The agents are synchronised in two passes over the whole crowd, one before its update and one
// after. An agent, its transform and its crowd entry lie in three places in memory: while one agent
// is handled, the agent kFetchFar places ahead is fetched, and for the one kFetchNear places ahead
// (fetched by then) its transform and crowd entry, so that no pass waits on memory for each agent.
void NavigationSystem::FetchAhead(size_t i) const {
    // With 100 agents and i = 10, agent 18 is fetched, and the transform and entry of agent 14,
    // itself fetched at i = 6. The bounds tests end the hints near the end of the list.
    constexpr size_t kFetchNear = 4, kFetchFar = 8;
    const size_t n = agents_.size();
    if (i + kFetchFar < n) __builtin_prefetch(agents_[i + kFetchFar]);
    if (i + kFetchNear < n) {
        const NavAgent* a = agents_[i + kFetchNear];
        const Transform& t = a->transform();
        __builtin_prefetch(&t.localPosition);
        __builtin_prefetch(&a->lastWritten_);
        // Only a hint: an address off the crowd's array would be fetched for nothing, not read.
        const dtCrowdAgent* entries = crowdEntries_;
        if (entries && a->crowdIndex_ >= 0) __builtin_prefetch(entries[a->crowdIndex_].npos);
    }
}

void NavigationSystem::Update() {
    if (!crowd_) return;
    crowdEntries_ = crowd_->getAgent(0);
    for (size_t i = 0; i < agents_.size(); ++i) {
        FetchAhead(i);
        SendAgentState(*agents_[i]);
    }
    const float dt = world().DeltaTime();
    // With a zero time step the crowd stands still and lastCrowdUpdateMs_ keeps its last value,
    // but requests are still sent and transforms still written.
    if (dt > 0) {
        const auto started = std::chrono::steady_clock::now();
        crowd_->update(dt, nullptr);
        lastCrowdUpdateMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
    crowdEntries_ = crowd_->getAgent(0);  // the crowd may have been re-created
    for (size_t i = 0; i < agents_.size(); ++i) {
        FetchAhead(i);
        NavAgent* a = agents_[i];
        // Corrections come before WriteTransform, so the transform does not show a stopped agent
        // pushed aside by the crowd.
        if (a->stoppedApplied_)
            HoldStopped(*a);
        else
            CheckArrival(*a);
        WriteTransform(*a);
    }
}

// The crowd's update may shift an agent without a target when others press on it, so position,
// corridor and velocity are all put back. The corridor must start at the same point as npos.
void NavigationSystem::HoldStopped(NavAgent& agent) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
    dtVcopy(ag->npos, &agent.pin_.x);
    ag->corridor.reset(agent.pinRef_, &agent.pin_.x);
    ZeroVelocity(*ag);
}

void NavigationSystem::CheckArrival(NavAgent& agent) {
    if (!agent.hasDestination_ || agent.arrived_ || agent.destinationDirty_) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
    // Until the path is valid, the corners and corridor do not describe the way to this
    // destination, and a short leftover could pass for an arrival.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    // The tolerance is a lower bound, so a stoppingDistance of 0 can still be met.
    if (PathDistance(*ag) > std::max(agent.stoppingDistance, NavAgent::kArrivalTolerance)) return;
    agent.arrived_ = true;
    // Kept for RemainingDistance, which measures to this point once the agent has arrived.
    agent.pathEnd_ = ToVec(ag->corridor.getTarget());
    crowd_->resetMoveTarget(agent.crowdIndex_);
    ZeroVelocity(*ag);
}

void NavigationSystem::WriteTransform(NavAgent& agent) {
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    Transform& t = agent.transform();
    t.SetPosition(ToVec(ag->npos));
    // Height is dropped so the agent stays upright on slopes. A velocity of (0.06, 1, 0.06) has a
    // flat length of about 0.085, under the limit, so the heading stays; this also keeps a zero
    // vector out of LookRotation.
    glm::vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
    if (agent.updateRotation && glm::length(flat) >= kMinTurnSpeed) t.SetRotation(LookRotation(flat));
    // Read back instead of copying npos: if the transform returned a slightly different value,
    // each frame would look like a move by hand.
    agent.lastWritten_ = t.position();
}

// ---------------------------------------------------------------- queries

glm::vec3 NavigationSystem::AgentVelocity(const NavAgent& agent) const {
    // isStopped is tested as well as stoppedApplied_, so the answer is zero as soon as the stop is
    // set, before the next Update applies it.
    if (agent.isStopped || agent.stoppedApplied_ || agent.arrived_) return glm::vec3(0.0f);
    return ToVec(crowd_->getAgent(agent.crowdIndex_)->vel);
}

float NavigationSystem::RemainingDistance(const NavAgent& agent) const {
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    const glm::vec3 here = ToVec(ag->npos);
    if (agent.arrived_) return glm::distance(here, agent.pathEnd_);
    // Without a valid path to the current destination the straight line stands in, which can be
    // shorter than the real way round.
    if (agent.stoppedApplied_ || agent.destinationDirty_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return glm::distance(here, agent.destination_);
    return PathDistance(*ag);
}

bool NavigationSystem::PathPending(const NavAgent& agent) const {
    if (agent.isStopped || agent.stoppedApplied_ || !agent.hasDestination_ || agent.arrived_) return false;
    // A dirty destination counts as pending although the crowd has not heard of it, so there is no
    // gap between request and planning.
    return agent.destinationDirty_ || Planning(*crowd_->getAgent(agent.crowdIndex_));
}
