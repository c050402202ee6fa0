#pragma once
#include <functional>
#include <glm/glm.hpp>

#include "platform/Component.h"

class ParticleEffect;

// One shot of a ranged weapon: flies a ballistic arc to where the target stood, asks for hit
// tests while it is low, plays its impact and removes itself one second later.
class Projectile : public Component {
public:
    glm::vec3 startPosition{0.0f};
    glm::vec3 endPosition{0.0f};
    float impactHeight = 0;
    float groundHeight = 0;
    float duration = 0.3f;  // seconds of the symmetric part of the arc
    bool isImpacting = false;
    float projectileSpeed = 25.0f;  // world units per second
    float gValue = 10.0f;           // downward acceleration
    ParticleEffect* attackEffect = nullptr;
    bool useAdditionalDuration = true;  // extend the flight until the arc is down at groundHeight

    float ProjectileSpeed() const { return projectileSpeed; }
    void Fire(glm::vec3 start, glm::vec3 end, float groundHeight, float impactHeight, float duration, std::function<void()> onHit);
    void OnImpact();

    // Flight state, readable by tests and the renderer.
    float TimePassed() const { return timePassed_; }
    float TotalDuration() const { return duration + additionalDuration_; }
    bool HitTestRan() const { return hitTestRan_; }

    // Seconds the arc fired upwards for a symmetric `duration` needs beyond it to fall `drop` below
    // its start height under gravity g (the additional duration).
    static float TimeToGround(float drop, float duration, float g);

private:
    Coroutine Flight();
    Coroutine RemoveAfterImpact();

    std::function<void()> onHit_;
    glm::vec3 horizontalVelocity_{0.0f};
    float upwardSpeed_ = 0;
    float additionalDuration_ = 0;
    bool hitTestRan_ = false;
    float timePassed_ = 0;
    uint64_t flight_ = 0;
};
