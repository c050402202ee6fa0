#include "units/Projectile.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/World.h"

void Projectile::Fire(glm::vec3 start, glm::vec3 end, float ground, float impact, float flightDuration, std::function<void()> onHit) {
    startPosition = start;
    endPosition = end;
    groundHeight = ground;
    impactHeight = impact;
    duration = flightDuration;
    onHit_ = std::move(onHit);
    transform().SetPosition(start);

    horizontalVelocity_ = (endPosition - startPosition) / duration;
    upwardSpeed_ = gValue * duration * 0.5f;
    additionalDuration_ = useAdditionalDuration ? TimeToGround(startPosition.y - groundHeight, duration, gValue) : 0.0f;
    timePassed_ = 0;
    hitTestRan_ = false;
    flight_ = StartCoroutine(Flight());
}

// The time after `duration` at which the arc h(t) = drop + u t - g t^2 / 2, u = g duration / 2, comes
// down to 0: t = duration / 2 + sqrt(duration^2 / 4 + 2 drop / g). Long, high shots need little more
// than the first-order drop / u; a short, flat shot needs far less, and the first-order time would
// carry it metres below the ground before it reached its end point, where no hit test could find the
// target. 0 without gravity, and for an arc whose apex stays below the ground.
float Projectile::TimeToGround(float drop, float duration, float g) {
    if (!(g > 0) || !(duration > 0)) return 0.0f;
    const float half = duration * 0.5f;
    const float discriminant = half * half + 2.0f * drop / g;
    if (discriminant <= 0) return 0.0f;
    return std::max(half + std::sqrt(discriminant) - duration, -duration);
}

Coroutine Projectile::Flight() {
    while (true) {
        if (timePassed_ >= duration + additionalDuration_) {
            if (!hitTestRan_ && onHit_) onHit_();
            OnImpact();
            co_return;
        }
        timePassed_ += world().DeltaTime();
        // The last frame of the flight sits on its end point, not a frame's travel beyond it.
        const float total = duration + additionalDuration_;
        const float t = std::min(timePassed_, total);
        const float fraction = total > 0 ? t / total : 1.0f;
        const glm::vec3 flat = startPosition + (endPosition - startPosition) * fraction;
        const float height = startPosition.y + upwardSpeed_ * t - 0.5f * gValue * t * t;
        transform().SetPosition({flat.x, height, flat.z});
        transform().SetRotation(LookRotation(horizontalVelocity_ + glm::vec3(0, upwardSpeed_ - gValue * t, 0)));
        if (height < impactHeight) {
            hitTestRan_ = true;
            if (onHit_) onHit_();
            if (isImpacting) co_return;  // a hit ended the flight
        }
        co_await NextFrame();
    }
}

void Projectile::OnImpact() {
    if (isImpacting) return;
    isImpacting = true;
    if (flight_) StopCoroutine(flight_);
    if (attackEffect && !attackEffect->IsPlaying()) attackEffect->Play();
    StartCoroutine(RemoveAfterImpact());
}

Coroutine Projectile::RemoveAfterImpact() {
    co_await WaitForSeconds(1.0f);
    world().Destroy(gameObject());
}
