/*
 * Picks the audio back-end of the calling thread and, where none is installed, records starts and
 * levels instead of playing them. Current then returns a silent instance that belongs to the
 * thread, so records made on one thread do not show up in another's.
 */
#include "platform/audio/SilentAudioBackend.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace {
// Per thread: only the thread that installed a device back-end plays through it; worlds on other
// threads (battles fought again on a server) play silently.
thread_local AudioBackend* installed = nullptr;
}  // namespace

AudioBackend& AudioBackend::Current() { return installed ? *installed : SilentAudioBackend::Shared(); }

void AudioBackend::Install(AudioBackend* backend) { installed = backend; }

SilentAudioBackend& SilentAudioBackend::Shared() {
    static thread_local SilentAudioBackend shared;
    return shared;
}

void SilentAudioBackend::OnPlay(const AudioSource& source, const AudioClip& clip, bool oneShot) {
    // At 10000 records the oldest 5000 go in one erase, which avoids shifting the whole vector at
    // every later start. CountStarts therefore sees only the kept records.
    if (starts_.size() >= kKeptStarts) starts_.erase(starts_.begin(), starts_.begin() + kKeptStarts / 2);
    World* world = World::CurrentOrNull();
    starts_.push_back(
        {clip.name(), source.mixerGroup, source.gameObject() ? source.gameObject()->name : "", oneShot, world ? world->Time() : 0.0});
}

void SilentAudioBackend::OnLevelChanged(const AudioMixer&, const std::string& parameter, float decibels) { levels_[parameter] = decibels; }

int SilentAudioBackend::CountStarts(const std::string& clipName) const {
    int n = 0;
    for (const auto& s : starts_)
        if (s.clip == clipName) ++n;
    return n;
}

void SilentAudioBackend::Clear() {
    starts_.clear();
    levels_.clear();
}
