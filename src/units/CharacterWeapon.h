#pragma once
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/ObjectTemplate.h"
#include "units/UnitTypes.h"

class AudioSource;
class CharacterAnimation;
class CharacterListModel;
class CharacterStat;
class CharacterState;
class ParticleEffect;
class Projectile;

// Turns the AI's decision to attack into hits: the cool-down, single and splash melee hits,
// projectile shots, the charge hit and the self-explosion.
class CharacterWeapon : public Component {
private:
    // The links each frame's Update follows, first: they share the object's first cache lines,
    // which the frame loop fetches ahead of the call.
    CharacterStat* stat_ = nullptr;
    CharacterState* state_ = nullptr;
    CharacterAnimation* animation_ = nullptr;
    CharacterListModel* roster_ = nullptr;

public:
    WeaponAnimationType weaponAnimationType = WeaponAnimationType::SWORD;
    bool canHurtMultipleEnemies = false;
    float currentCoolPassed = 0;           // seconds since the last attack, capped at CoolTime
    ObjectTemplatePtr projectileTemplate;  // set: the unit attacks by firing projectiles
    float projectilFrontOffset = 1.2f;
    float projectileUpOffset = 0.8f;
    float hitBoxSizeOfProjectile = 1.0f;
    ObjectTemplatePtr explosiveTemplate;  // visual blast made where the unit explodes
    ParticleEffect* attackEffect = nullptr;
    AudioSource* attackSound = nullptr;  // played at each attack, at most once per 0.15 s per clip

    bool CanHurtMultipleEnemies() const { return canHurtMultipleEnemies; }

    void TryAttack(CharacterState* targetEnemy);
    void TryChargeAttack(CharacterState* targetEnemy);
    void TrySelfExplosionAttack();
    Coroutine FireProjectileAfter(CharacterState* targetEnemy, float after);
    void OnProjectileHit(CharacterState* target, Projectile* projectile);
    void OnShot();
    void OnHit();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PlayAttackSound();
};
