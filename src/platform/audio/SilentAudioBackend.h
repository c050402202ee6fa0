#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

// The headless back-end: no sound, but a record of every start and of the last level of each
// exposed mixer parameter, for tests and tools.
class SilentAudioBackend : public AudioBackend {
public:
    struct Start {
        std::string clip;
        std::string group;   // mixer group of the source, "" for none
        std::string object;  // name of the source's object
        bool oneShot = false;
        double time = 0;  // game time of the start
    };

    static SilentAudioBackend& Shared();

    void OnPlay(const AudioSource& source, const AudioClip& clip, bool oneShot) override;
    void OnLevelChanged(const AudioMixer& mixer, const std::string& parameter, float decibels) override;

    const std::vector<Start>& Starts() const { return starts_; }
    int CountStarts(const std::string& clipName) const;
    const std::map<std::string, float>& Levels() const { return levels_; }
    void Clear();

    static constexpr size_t kKeptStarts = 10000;  // oldest records are dropped beyond this

private:
    std::vector<Start> starts_;
    std::map<std::string, float> levels_;
};
