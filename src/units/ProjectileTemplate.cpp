#include "units/ProjectileTemplate.h"

#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/World.h"
#include "units/EffectTemplate.h"
#include "units/ModelBuilder.h"
#include "units/Projectile.h"

GameObject* ProjectileTemplate::Instantiate(World& world, GameObject* parent) const {
    GameObject* o = world.CreateObject(name_, parent);
    o->SetActive(false);
    auto* p = o->AddComponent<Projectile>();
    p->projectileSpeed = json_.value("projectileSpeed", p->projectileSpeed);
    p->gValue = json_.value("gValue", p->gValue);
    p->useAdditionalDuration = json_.value("useAdditionalDuration", p->useAdditionalDuration);
    if (json_.contains("model")) ModelBuilder::Build(world, o, json_["model"]);
    if (json_.contains("attackEffect") && json_["attackEffect"].is_string()) {
        if (auto effect = EffectTemplate::Find(json_["attackEffect"].get<std::string>())) {
            GameObject* e = world.CreateObject("Impact", o);
            auto* particle = e->AddComponent<ParticleEffect>();
            effect->Configure(*particle);
            p->attackEffect = particle;
        }
    }
    o->SetActive(true);
    return o;
}
