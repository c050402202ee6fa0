/*
 * Keeps mixer groups and their decibel levels in two lists joined by parameter name, so groups
 * naming the same parameter share one level. SetFloat changes a level, records the change and
 * tells the audio back-end; GroupGain follows a group to its level and converts it to a linear
 * factor.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioBackend.h"

AudioMixer* AudioMixer::Of(World& world) { return world.Instance<AudioMixer>(); }

void AudioMixer::AddGroup(const std::string& name, const std::string& volumeParameter, float decibels) {
    auto group = std::find_if(groups_.begin(), groups_.end(), [&](const AudioMixerGroup& g) { return g.name == name; });
    if (group != groups_.end())
        group->volumeParameter = volumeParameter;
    else
        groups_.push_back({name, volumeParameter});
    // The level is written directly from here on, so adding a group neither enters changes_ nor
    // notifies the back-end.
    if (volumeParameter.empty()) return;
    for (auto& l : levels_)
        if (l.parameter == volumeParameter) {
            l.decibels = decibels;
            return;
        }
    levels_.push_back({volumeParameter, decibels});
}

void AudioMixer::AddDefaultGroups() {
    AddGroup(kMasterGroup);
    AddGroup(kMusicGroup, kMusicVolume, 0.0f);
    AddGroup(kEffectGroup, kEffectVolume, 0.0f);
}

// The pointer aims into groups_, so it may dangle once AddGroup appends another group.
const AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
    for (auto& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    for (auto& l : levels_) {
        if (l.parameter != parameter) continue;
        l.decibels = decibels;
        // At 1000 entries the oldest 500 go at once, so the cost of shifting the rest is paid once
        // per 500 changes.
        if (changes_.size() >= kKeptChanges) changes_.erase(changes_.begin(), changes_.begin() + kKeptChanges / 2);
        World* world = World::CurrentOrNull();
        changes_.push_back({parameter, decibels, world ? world->FrameCount() : 0});
        AudioBackend::Current().OnLevelChanged(*this, parameter, decibels);
        return true;
    }
    Log::Warning("AudioMixer.SetFloat: no exposed parameter " + parameter);
    return false;
}

std::optional<float> AudioMixer::GetFloat(const std::string& parameter) const {
    for (auto& l : levels_)
        if (l.parameter == parameter) return l.decibels;
    return std::nullopt;
}

float AudioMixer::GroupGain(const std::string& groupName) const {
    const AudioMixerGroup* group = FindGroup(groupName);
    if (!group || group->volumeParameter.empty()) return 1.0f;
    float db = GetFloat(group->volumeParameter).value_or(0.0f);
    if (db <= kSilentDecibels) return 0.0f;
    // Amplitude scale: -20 dB gives 0.1 and 0 dB gives 1.
    return std::pow(10.0f, db / 20.0f);
}
