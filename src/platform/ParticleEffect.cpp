#include "platform/ParticleEffect.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/World.h"

void ParticleEffect::Play() {
    if (IsPlaying()) return;
    started_ = true;
    startTime_ = world().Time();
    ++playCount_;
}

void ParticleEffect::Stop() { started_ = false; }

bool ParticleEffect::IsPlaying() const {
    if (!started_) return false;
    // duration is a float: allow for its rounding so that n frames of duration/n end it.
    return world().Time() + 1e-6 < startTime_ + double(duration);
}

float ParticleEffect::Progress() const {
    if (!IsPlaying() || duration <= 0) return 0.0f;
    return std::clamp(float((world().Time() - startTime_) / duration), 0.0f, 1.0f);
}
