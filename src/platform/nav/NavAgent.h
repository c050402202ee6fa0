#pragma once
#include <DetourNavMesh.h>

#include <glm/glm.hpp>

#include "platform/Component.h"

class NavigationSystem;

// A unit's agent in its scene's crowd (see NavigationSystem). The agent joins the crowd at its
// transform position, snapped onto the mesh, when it first runs and whenever it is re-enabled;
// from then on the navigation system moves the transform every frame. Moving the transform by
// hand warps the agent there. Disabling the component (or deactivating or destroying its object)
// takes it out of the crowd where it stands and forgets its destination.
//
// The settings below are plain fields read by the navigation system before each crowd update.
class NavAgent : public Component {
public:
    float speed = 3.5f;             // world units per second
    float acceleration = 8.0f;      // world units per second squared
    float radius = 0.5f;            // world units
    float height = 2.0f;            // world units
    float stoppingDistance = 0.0f;  // the agent halts once its remaining distance is at most this
    bool updateRotation = true;     // turn the transform to face along the velocity
    // A stopped agent has no velocity and no move target and holds its place (others cannot push
    // it); it keeps its destination and walks on toward it when resumed.
    bool isStopped = false;

    // Sets the point to walk to, snapped onto the mesh. False when the agent is disabled or no
    // walkable point lies near the target. Before the agent has joined the crowd the target is
    // kept and requested when it joins.
    bool SetDestination(glm::vec3 target);
    // Moves the agent to the nearest point on the mesh; it keeps walking to its destination.
    bool Warp(glm::vec3 position);

    glm::vec3 velocity() const;  // world units per second; zero while stopped or arrived
    // World units left to the destination: along the path's next corners and then straight on, or
    // the straight line while the path is still being planned or the agent is stopped. Distances
    // below kArrivalTolerance count as 0; 0 without a destination.
    float remainingDistance() const;
    glm::vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    bool hasPath() const;      // walking toward a destination it has not reached
    bool pathPending() const;  // the path to the destination is still being planned
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    int crowdIndex() const { return crowdIndex_; }  // index in NavigationSystem::crowd(), -1 outside it

    static constexpr float kArrivalTolerance = 0.05f;  // world units

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~NavAgent() override;

private:
    friend class NavigationSystem;
    void TryJoin();
    void Leave();

    NavigationSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    bool started_ = false;
    bool joinFailureLogged_ = false;

    glm::vec3 destination_{0.0f};  // snapped onto the mesh once in the crowd
    dtPolyRef destinationRef_ = 0;
    bool hasDestination_ = false;
    bool destinationDirty_ = false;  // the crowd has not been asked for the current destination
    bool arrived_ = false;
    glm::vec3 pathEnd_{0.0f};  // where the path ended when the agent arrived

    bool stoppedApplied_ = false;  // the crowd holds the agent at pin_
    glm::vec3 pin_{0.0f};
    dtPolyRef pinRef_ = 0;

    glm::vec3 lastWritten_{0.0f};  // transform position the system last wrote
    float appliedSpeed_ = 0, appliedAcceleration_ = 0, appliedRadius_ = 0, appliedHeight_ = 0;
};
