#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ObjectTemplate.h"

// The shot of a ranged unit, as authored in its template's "weapon.projectile".
class ProjectileTemplate : public ObjectTemplate {
public:
    ProjectileTemplate(std::string name, nlohmann::json j) : name_(std::move(name)), json_(std::move(j)) {}
    const std::string& Name() const override { return name_; }
    GameObject* Instantiate(World& world, GameObject* parent = nullptr) const override;

private:
    std::string name_;
    nlohmann::json json_;
};
