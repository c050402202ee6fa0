#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"

// One group of the mixer; sources name the group they play through.
struct AudioMixerGroup {
    std::string name;
    std::string volumeParameter;  // exposed level of the group in decibels, "" for none
};

// The audio mixer of a world: groups with exposed levels in decibels (-80 dB is silent, 0 dB is
// the authored loudness). It sits on an object (the sound manager's), found with Of(world).
class AudioMixer : public Component {
public:
    static constexpr const char* kMasterGroup = "Master";
    static constexpr const char* kMusicGroup = "BGM";
    static constexpr const char* kEffectGroup = "Effect";
    static constexpr const char* kMusicVolume = "volume_bgm";
    static constexpr const char* kEffectVolume = "volume_effect";
    static constexpr float kSilentDecibels = -80.0f;

    struct LevelChange {
        std::string parameter;
        float decibels = 0;
        uint64_t frame = 0;
    };

    AudioMixer() { receivesUpdates_ = false; }
    static AudioMixer* Of(World& world);

    // Adds a group (replacing one of the same name) with its exposed level.
    void AddGroup(const std::string& name, const std::string& volumeParameter = "", float decibels = 0.0f);
    // "Master", "BGM" with "volume_bgm" and "Effect" with "volume_effect", all at 0 dB.
    void AddDefaultGroups();
    const AudioMixerGroup* FindGroup(const std::string& name) const;
    const std::vector<AudioMixerGroup>& Groups() const { return groups_; }

    // Sets an exposed level; false (and logged) when no group exposes that parameter.
    bool SetFloat(const std::string& parameter, float decibels);
    std::optional<float> GetFloat(const std::string& parameter) const;
    // Linear gain of a group (1 at 0 dB, 0 at -80 dB or below); 1 for "" or an unknown group.
    float GroupGain(const std::string& groupName) const;

    // Every SetFloat so far, oldest first (at most kKeptChanges).
    const std::vector<LevelChange>& Changes() const { return changes_; }
    static constexpr size_t kKeptChanges = 1000;

private:
    struct Level {
        std::string parameter;
        float decibels;
    };
    std::vector<AudioMixerGroup> groups_;
    std::vector<Level> levels_;
    std::vector<LevelChange> changes_;
};
