/*
 * Tracks one clip's playback by its own clock and reports starts and stops to the installed
 * back-end. Play, Stop and Update share playing_ and position_; disabling and destruction both go
 * through Stop.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    if (playing_) AudioBackend::Current().OnStop(*this);
    playing_ = true;
    position_ = 0;
    ++playCount_;
    AudioBackend::Current().OnPlay(*this, *clip, false);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    position_ = 0;
    AudioBackend::Current().OnStop(*this);
}

float AudioSource::EffectiveVolume() const {
    float gain = 1.0f;
    if (AudioMixer* mixer = AudioMixer::Of(world())) gain = mixer->GroupGain(mixerGroup);
    return std::clamp(volume, 0.0f, 1.0f) * gain;
}

void AudioSource::Start() {
    // A source already started by a Play call is not restarted.
    if (playOnAwake && !playing_) Play();
}

void AudioSource::Update() {
    if (!playing_) return;
    position_ += world().UnscaledDeltaTime();
    if (!clip) return;
    if (loop) {
        // Keeps the overshoot: length 2 and position 2.1 give 0.1. An unknown length of 0 can't be
        // a divisor.
        if (clip->length > 0) position_ = std::fmod(position_, clip->length);
        return;
    }
    if (position_ >= clip->length) Stop();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // The back-end hears of the stop before the source is reported gone.
    Stop();
    AudioBackend::Current().OnSourceGone(*this);
}
