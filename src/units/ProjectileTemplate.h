#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ObjectTemplate.h"
#include "units/ModelBuilder.h"

class EffectTemplate;

// The shot of a ranged unit, as authored in its template's "weapon.projectile".
class ProjectileTemplate : public ObjectTemplate {
public:
    // From the template's "weapon.projectile" object, already checked.
    ProjectileTemplate(std::string name, const nlohmann::json& j);
    const std::string& Name() const override { return name_; }
    GameObject* Instantiate(World& world, GameObject* parent = nullptr) const override;

private:
    std::string name_;
    float projectileSpeed_ = 25.0f;
    float gValue_ = 10.0f;
    bool useAdditionalDuration_ = true;
    std::vector<AuthoredModelPart> model_;
    std::shared_ptr<const EffectTemplate> impact_;
};
