#include "units/Projectile.h"

#include <algorithm>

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
    additionalDuration_ = useAdditionalDuration ? (startPosition.y - groundHeight) * 2.0f / (duration * gValue) : 0.0f;
    timePassed_ = 0;
    hitTestRan_ = false;
    flight_ = StartCoroutine(Flight());
}

Coroutine Projectile::Flight() {
    while (true) {
        if (timePassed_ >= duration + additionalDuration_) {
            if (!hitTestRan_ && onHit_) onHit_();
            OnImpact();
            co_return;
        }
        timePassed_ += world().DeltaTime();
        const float fraction = std::min(timePassed_ / (duration + additionalDuration_), 1.0f);
        const glm::vec3 flat = startPosition + (endPosition - startPosition) * fraction;
        const float height = startPosition.y + upwardSpeed_ * timePassed_ - 0.5f * gValue * timePassed_ * timePassed_;
        transform().SetPosition({flat.x, height, flat.z});
        transform().SetRotation(LookRotation(horizontalVelocity_ + glm::vec3(0, upwardSpeed_ - gValue * timePassed_, 0)));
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
