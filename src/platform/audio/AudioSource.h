#pragma once
#include <string>

#include "platform/Component.h"

class AudioClip;

// Plays one clip at a time through a mixer group. A single play runs for the clip's length in real
// time (unaffected by the time scale); a looping one until stopped. Disabling or deactivating the
// source stops it. Play on an inactive source does nothing.
class AudioSource : public Component {
public:
    AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnAwake = false;  // plays when the source starts (its first frame)
    float volume = 1.0f;       // 0..1
    std::string mixerGroup;    // name of the mixer group ("BGM", "Effect"); "" plays unmixed

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return position_; }      // seconds since the current play started
    int playCount() const { return playCount_; }  // plays started so far (Play only)
    // volume times the gain of the mixer group in the world's mixer.
    float EffectiveVolume() const;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool playing_ = false;
    float position_ = 0;
    int playCount_ = 0;
};
