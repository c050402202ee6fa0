/*
 * Prepares a shot once and stamps out copies of it. The constructor parses the model and looks up
 * the impact effect, so Instantiate reads no JSON.
 */
#include "units/ProjectileTemplate.h"

#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/World.h"
#include "units/EffectTemplate.h"
#include "units/Projectile.h"

ProjectileTemplate::ProjectileTemplate(std::string name, const nlohmann::json& j) : name_(std::move(name)) {
    // value() throws when a key holds the wrong type, which is why the object must be checked
    // beforehand.
    projectileSpeed_ = j.value("projectileSpeed", projectileSpeed_);
    gValue_ = j.value("gValue", gValue_);
    useAdditionalDuration_ = j.value("useAdditionalDuration", useAdditionalDuration_);
    if (j.contains("model")) model_ = ModelBuilder::Parse(j["model"]);
    if (j.contains("attackEffect") && j["attackEffect"].is_string()) impact_ = EffectTemplate::Find(j["attackEffect"].get<std::string>());
}

GameObject* ProjectileTemplate::Instantiate(World& world, GameObject* parent) const {
    GameObject* o = world.CreateObject(name_, parent);
    // Kept inactive until its speed, model and impact effect are in place.
    o->SetActive(false);
    auto* p = o->AddComponent<Projectile>();
    p->projectileSpeed = projectileSpeed_;
    p->gValue = gValue_;
    p->useAdditionalDuration = useAdditionalDuration_;
    ModelBuilder::Build(world, o, model_);
    // Without an impact effect attackEffect stays null, and the projectile then ends without one.
    if (impact_) {
        GameObject* e = world.CreateObject("Impact", o);
        auto* particle = e->AddComponent<ParticleEffect>();
        impact_->Configure(*particle);
        p->attackEffect = particle;
    }
    o->SetActive(true);
    return o;
}
