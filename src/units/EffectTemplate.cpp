/*
 * Loads named visual effects and turns them into running objects. Find reads and caches one shared
 * template per name and falls back to the default look when the file is absent or unusable.
 * Instantiate creates an object carrying the configured ParticleEffect and a lifetime component,
 * which starts it and destroys the object when playing ends.
 */
#include "units/EffectTemplate.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace {
// Removes a one-off effect once it has played.
class EffectLifetime : public Component {
public:
    void Start() override {
        if (auto* e = gameObject()->GetComponent<ParticleEffect>()) e->Play();
    }
    void Update() override {
        auto* e = gameObject()->GetComponent<ParticleEffect>();
        // An object without an effect is removed too. The effect must have been started by the
        // first Update, or it would vanish at once.
        if (!e || !e->IsPlaying()) world().Destroy(gameObject());
    }
};
}  // namespace

std::shared_ptr<EffectTemplate> EffectTemplate::FromJson(const std::string& name, const nlohmann::json& j) {
    auto t = std::make_shared<EffectTemplate>();
    t->name_ = name;
    if (!j.is_object()) return t;
    if (j.contains("duration") && j["duration"].is_number()) t->duration = std::max(0.01f, j["duration"].get<float>());
    if (j.contains("size") && j["size"].is_number()) t->size = j["size"].get<float>();
    if (j.contains("shape") && j["shape"].is_string()) t->shape = j["shape"].get<std::string>();
    // A colour counts only with exactly three entries; one that is not a number keeps its default,
    // so [0, "x", 0] gives 0, 1, 0.
    if (j.contains("color") && j["color"].is_array() && j["color"].size() == 3)
        for (int i = 0; i < 3; ++i)
            if (j["color"][size_t(i)].is_number()) t->color[i] = j["color"][size_t(i)].get<float>();
    return t;
}

std::shared_ptr<const EffectTemplate> EffectTemplate::Find(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const EffectTemplate>> cache;
    if (name.empty()) return nullptr;
    // Held through loading as well, so two threads asking for the same name share one template
    // instead of both reading the file.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Drops the seven characters of the prefix: "Effect/Blast" loads "effects/Blast". A name that
    // still holds a slash is not looked up and gets the fallback.
    std::string file = name.rfind("Effect/", 0) == 0 ? name.substr(7) : name;
    std::shared_ptr<const EffectTemplate> result;
    if (file.find('/') == std::string::npos) {
        if (auto text = Resources::LoadText("effects/" + file)) {
            auto j = nlohmann::json::parse(*text, nullptr, false);
            if (j.is_discarded())
                Log::Error("EffectTemplate.Find: effects/" + file + ".json is not valid JSON");
            else
                result = FromJson(name, j);
        }
    }
    if (!result) {
        Log::Warning("EffectTemplate.Find: no effect named " + name + "; a plain flash is used");
        result = FromJson(name, nlohmann::json::object());
    }
    // The fallback is cached too, so the warning appears once per name and a file added later is
    // not noticed while the program runs.
    cache[name] = result;
    return result;
}

void EffectTemplate::Configure(ParticleEffect& effect) const {
    effect.duration = duration;
    effect.size = size;
    effect.shape = shape;
    effect.color = {color[0], color[1], color[2]};
}

GameObject* EffectTemplate::Instantiate(World& world, GameObject* parent) const {
    GameObject* o = world.CreateObject(name_, parent);
    Configure(*o->AddComponent<ParticleEffect>());
    o->AddComponent<EffectLifetime>();
    return o;
}
