/*
 * Carries a unit's movement requests to the navigation system it has joined, and stands in with
 * its own fields while it is in none. Nearly every call branches on system_: when set, the system
 * answers; when null, a target is only stored and a warp moves the transform directly. Start first
 * allows joining, Update retries while there is no system, and disabling or destroying the
 * component leaves.
 */
#include "platform/nav/NavAgent.h"

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/nav/NavigationSystem.h"

NavAgent::~NavAgent() {
    if (system_) system_->Leave(*this, false);
}

void NavAgent::Start() {
    started_ = true;
    TryJoin();
}

void NavAgent::Update() {
    if (!system_) TryJoin();
}

void NavAgent::OnDisable() { Leave(); }
void NavAgent::OnDestroy() { Leave(); }

void NavAgent::TryJoin() {
    if (!started_ || !isActiveAndEnabled()) return;
    NavigationSystem* system = NavigationSystem::For(world());
    // Update retries each frame after a failure, so the flag below keeps the same warning from
    // flooding the log.
    if (!system || system->Join(*this)) return;
    if (!joinFailureLogged_) {
        glm::vec3 p = transform().position();
        Log::Warning(fmt::format("NavAgent.Join: {} at ({}, {}, {}) is not near the navigation mesh", gameObject()->name, p.x, p.y, p.z));
        joinFailureLogged_ = true;
    }
}

void NavAgent::Leave() {
    // Outside the crowd only a stored target can exist; clearing it stops a later join from
    // walking to an outdated point.
    if (system_)
        system_->Leave(*this, false);
    else
        hasDestination_ = destinationDirty_ = arrived_ = false;
}

bool NavAgent::SetDestination(glm::vec3 target) {
    if (!isActiveAndEnabled()) {
        Log::Warning("NavAgent.SetDestination: the agent of " + gameObject()->name + " is disabled");
        return false;
    }
    if (system_) return system_->RequestDestination(*this, target);
    destination_ = target;
    hasDestination_ = true;
    destinationDirty_ = true;
    arrived_ = false;
    return true;
}

bool NavAgent::Warp(glm::vec3 position) {
    if (system_) return system_->WarpAgent(*this, position);
    transform().SetPosition(position);
    return true;
}

glm::vec3 NavAgent::velocity() const { return system_ ? system_->AgentVelocity(*this) : glm::vec3(0.0f); }

float NavAgent::remainingDistance() const {
    if (!hasDestination_) return 0.0f;
    float d = system_ ? system_->RemainingDistance(*this) : glm::distance(transform().position(), destination_);
    // A distance of 0.03 reads as 0, while 0.2 is returned unchanged.
    return d < kArrivalTolerance ? 0.0f : d;
}

bool NavAgent::hasPath() const { return hasDestination_ && !arrived_; }

bool NavAgent::pathPending() const {
    if (!system_) return hasDestination_;
    return system_->PathPending(*this);
}
