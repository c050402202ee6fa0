#pragma once
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// One clip: rotation (Euler degrees) and position offsets of named parts over time, plus named
// events raised when playback passes their time.
struct AnimationClip {
    struct Key {
        float time;
        glm::vec3 value;
    };
    struct Track {
        std::string part;
        std::vector<Key> rotationKeys;
        std::vector<Key> positionKeys;
    };
    struct ClipEvent {
        float time;
        std::string name;
    };
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    static glm::vec3 Sample(const std::vector<Key>& keys, float t);
};

// The clips of one animation set ("SWORD", "BOW", ...), read from content/animations/<SET>.json.
struct AnimationSet {
    std::string name;
    std::map<std::string, AnimationClip> clips;
    const AnimationClip* Clip(const std::string& clipName) const;

    // The set of that name, loaded once; falls back to "SWORD", then to an empty set.
    static std::shared_ptr<const AnimationSet> Load(const std::string& setName);
    static std::shared_ptr<AnimationSet> FromJson(const std::string& setName, const nlohmann::json& j, std::string* error);
};
