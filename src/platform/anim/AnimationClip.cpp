/*
 * Parses animation sets from JSON and samples their key tracks. Load fetches the text, FromJson
 * turns it into clips, and ReadKeys checks and sorts each key list, giving the order Sample relies
 * on. Results stay in a cache behind one lock, so callers asking for the same name share one
 * read-only set.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Resources.h"

// Outside the keyed range the nearest end key holds; an empty list gives zero, meaning no offset.
// In between, each component is interpolated linearly: keys at 0 s and 0.5 s with y 0 and 90 give
// f = 0.4 and y = 36 at t = 0.2. Angles are not wrapped, so going from 350 to 10 degrees passes
// through 180.
glm::vec3 AnimationClip::Sample(const std::vector<Key>& keys, float t) {
    if (keys.empty()) return glm::vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float span = b.time - a.time;
            float f = span > 0 ? (t - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * f;
        }
    }
    return keys.back().value;
}

const AnimationClip* AnimationSet::Clip(const std::string& clipName) const {
    auto it = clips.find(clipName);
    return it == clips.end() ? nullptr : &it->second;
}

namespace {
// Each key has the shape [time, [x, y, z]]. The first misshapen one ends the read with the earlier
// keys already in out, so the caller must discard out on false.
bool ReadKeys(const nlohmann::json& j, std::vector<AnimationClip::Key>& out) {
    if (!j.is_array()) return false;
    for (const auto& k : j) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_array() || k[1].size() != 3) return false;
        out.push_back({k[0].get<float>(), {k[1][0].get<float>(), k[1][1].get<float>(), k[1][2].get<float>()}});
    }
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return true;
}
}  // namespace

std::shared_ptr<AnimationSet> AnimationSet::FromJson(const std::string& setName, const nlohmann::json& j, std::string* error) {
    auto set = std::make_shared<AnimationSet>();
    set->name = setName;
    auto clips = j.find("clips");
    if (!j.is_object() || clips == j.end() || !clips->is_object()) {
        if (error) *error = "animations/" + setName + ".json: missing \"clips\" object";
        return nullptr;
    }
    for (auto& [clipName, c] : clips->items()) {
        if (!c.is_object()) continue;
        AnimationClip clip;
        clip.name = clipName;
        // The floor keeps the length above zero: Animator wraps a looping clip by subtracting the
        // length until the time falls below it, which would never end at 0.
        clip.length = std::max(0.01f, c.value("length", 1.0f));
        clip.loop = c.value("loop", false);
        if (auto tracks = c.find("tracks"); tracks != c.end() && tracks->is_array()) {
            for (const auto& t : *tracks) {
                if (!t.is_object() || !t.contains("part") || !t["part"].is_string()) continue;
                AnimationClip::Track track;
                track.part = t["part"].get<std::string>();
                bool ok = true;
                if (t.contains("keys")) ok = ReadKeys(t["keys"], track.rotationKeys) && ok;
                if (t.contains("positionKeys")) ok = ReadKeys(t["positionKeys"], track.positionKeys) && ok;
                // Bad keys reject the whole set, whereas a clip or track that is not an object is
                // just skipped.
                if (!ok) {
                    if (error) *error = "animations/" + setName + ".json: clip " + clipName + ", track " + track.part + ": bad keys";
                    return nullptr;
                }
                clip.tracks.push_back(std::move(track));
            }
        }
        if (auto events = c.find("events"); events != c.end() && events->is_array()) {
            for (const auto& e : *events)
                if (e.is_object() && e.contains("time") && e["time"].is_number() && e.contains("name") && e["name"].is_string())
                    clip.events.push_back({e["time"].get<float>(), e["name"].get<std::string>()});
            std::sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
        }
        set->clips[clipName] = std::move(clip);
    }
    return set;
}

std::shared_ptr<const AnimationSet> AnimationSet::Load(const std::string& setName) {
    // Recursive because the fallback below calls Load again while this thread holds the lock.
    static std::recursive_mutex mutex;
    static std::map<std::string, std::shared_ptr<const AnimationSet>> cache;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto cached = cache.find(setName);
    if (cached != cache.end()) return cached->second;
    std::shared_ptr<const AnimationSet> result;
    if (auto text = Resources::LoadText("animations/" + setName)) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        std::string error;
        if (j.is_discarded())
            Log::Error("AnimationSet.Load: animations/" + setName + ".json is not valid JSON");
        else if (!(result = FromJson(setName, j, &error)))
            Log::Error("AnimationSet.Load: " + error);
    }
    if (!result && setName != "SWORD") result = Load("SWORD");
    if (!result) {
        auto empty = std::make_shared<AnimationSet>();
        empty->name = setName;
        result = empty;
    }
    // A fallback is cached under the requested name too, so a missing or broken file is tried
    // once; the shared set keeps its own name.
    cache[setName] = result;
    return result;
}
