#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/ObjectTemplate.h"

class ParticleEffect;

// A visual effect read from content/effects/<Name>.json ("Effect/<Name>"). Made as a one-off it
// plays at once and removes itself when done; Configure dresses an effect a unit carries.
class EffectTemplate : public ObjectTemplate {
public:
    static std::shared_ptr<const EffectTemplate> Find(const std::string& name);
    static std::shared_ptr<EffectTemplate> FromJson(const std::string& name, const nlohmann::json& j);

    const std::string& Name() const override { return name_; }
    GameObject* Instantiate(World& world, GameObject* parent = nullptr) const override;
    void Configure(ParticleEffect& effect) const;

    float duration = 0.6f;
    float size = 1.0f;
    std::string shape = "sphere";
    float color[3] = {1, 1, 1};

private:
    std::string name_;
};
