#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

// Sound through SDL_mixer. A clip plays its sound file from the content ("sounds/<clip name>",
// WAV or OGG) when there is one, else a sound made from its name (ToneGenerator). A source's loudness
// is its volume times its mixer group's gain times kMasterVolume, followed live when a mixer level
// changes. Install it with AudioBackend::Install while it lives. Main thread only.
class SdlAudioBackend : public AudioBackend {
public:
    static constexpr float kMasterVolume = 0.6f;
    static constexpr int kChannels = 32;

    // Null with *error when no audio device can be opened (the game then plays silently).
    static std::unique_ptr<SdlAudioBackend> Open(std::string* error);
    ~SdlAudioBackend() override;

    void OnPlay(const AudioSource& source, const AudioClip& clip, bool oneShot) override;
    void OnStop(const AudioSource& source) override;
    void OnSourceGone(const AudioSource& source) override;
    void OnLevelChanged(const AudioMixer& mixer, const std::string& parameter, float decibels) override;

    int PlayingChannels() const;

private:
    SdlAudioBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    bool StillPlays(int channel, const Mix_Chunk* chunk) const;

    struct Playing {
        int channel;
        Mix_Chunk* chunk;
    };
    int sampleRate_ = 44100;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<std::vector<int16_t>> generated_;  // the samples of made sounds, owned here
    std::map<const AudioSource*, Playing> playing_;
};
