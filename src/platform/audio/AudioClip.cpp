/*
 * One table for the whole process maps each name to a separately allocated clip, so pointers stay
 * put as names are added; a mutex guards lookup and creation.
 */
#include "platform/audio/AudioClip.h"

#include <map>
#include <memory>
#include <mutex>

namespace {
std::mutex clipsMutex;
std::map<std::string, std::unique_ptr<AudioClip>>& Clips() {
    static std::map<std::string, std::unique_ptr<AudioClip>> clips;
    return clips;
}
}  // namespace

AudioClip* AudioClip::Get(const std::string& name) {
    std::lock_guard<std::mutex> lock(clipsMutex);
    auto& slot = Clips()[name];
    if (!slot) slot = std::make_unique<AudioClip>(name);
    return slot.get();
}

AudioClip* AudioClip::Register(const std::string& name, float lengthSeconds) {
    AudioClip* clip = Get(name);
    // A negative length is stored as 0, the value for unknown.
    clip->length = lengthSeconds > 0 ? lengthSeconds : 0;
    return clip;
}
