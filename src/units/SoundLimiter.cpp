/*
 * Lets SoundManager decide whether a clip may play; where its header or instance is absent, every
 * clip passes.
 */
#include "units/SoundLimiter.h"

#include "platform/World.h"

#if __has_include("app/SoundManager.h")
#include "app/SoundManager.h"
bool SoundLimiter::Allows(World& world, AudioClip* clip) {
    SoundManager* sound = world.Instance<SoundManager>();
    return !sound || sound->CountAudioClipPlay(clip);
}
#else
bool SoundLimiter::Allows(World&, AudioClip*) { return true; }
#endif
