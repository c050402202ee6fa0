/*
 * Decides when a unit may strike and which units take the damage. TryAttack checks the cool-down,
 * then either hits at once or starts FireProjectileAfter, whose shot calls back into
 * OnProjectileHit when it comes down low. A suicidal unit goes another way: TryAttack kills it,
 * and its CharacterState calls TrySelfExplosionAttack during the death if the unit is explosive.
 * All damage goes through the victim's ReceiveDamage, with this unit's size class passed along.
 */
#include "units/CharacterWeapon.h"

#include <glm/glm.hpp>

#include "match/BattleEvents.h"
#include "match/CharacterListModel.h"
#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "units/CharacterAnimation.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/Projectile.h"

namespace {
float Distance(const Component* a, const Component* b) { return glm::distance(a->transform().position(), b->transform().position()); }
// An equal draw counts as a hit: accuracy 0.8 accepts 0.8 and rejects 0.81.
bool Rolls(float accuracy) { return accuracy >= Random::Value(); }
}  // namespace

void CharacterWeapon::Awake() {
    stat_ = gameObject()->GetComponent<CharacterStat>();
    state_ = gameObject()->GetComponent<CharacterState>();
    animation_ = gameObject()->GetComponent<CharacterAnimation>();
    roster_ = world().Instance<CharacterListModel>();
}

// Starts with the cool-down already full, so the first attack need not wait.
void CharacterWeapon::Start() { currentCoolPassed = stat_ ? stat_->CoolTime() : 0; }

void CharacterWeapon::Update() {
    if (stat_ && currentCoolPassed < stat_->CoolTime()) currentCoolPassed += world().DeltaTime();
}

void CharacterWeapon::TryAttack(CharacterState* targetEnemy) {
    // This comes before the target and cool-down checks, so a suicidal unit dies on its first
    // call, whatever the target.
    if (state_ && state_->IsSuicidal()) {
        state_->ReceiveDeadlyDamage();
        return;
    }
    if (!stat_ || !targetEnemy || stat_->CoolTime() > currentCoolPassed) return;
    if (projectileTemplate) {
        StartCoroutine(FireProjectileAfter(targetEnemy, 0.25f));
    } else if (canHurtMultipleEnemies) {
        if (roster_) {
            // Asks with the target's team, so the splash spreads among the target's own side.
            // Range is measured from the target, not from the attacker, and each unit gets its own
            // accuracy roll.
            CharacterList splash = roster_->GetAllyList(targetEnemy->Team());
            for (CharacterState* unit : *splash) {
                if (unit->IsDown() || Distance(unit, targetEnemy) > stat_->Range()) continue;
                if (Rolls(stat_->Accuracy())) unit->ReceiveDamage(stat_->GetCharacterSizeType(), stat_->Attack());
            }
        }
    } else {
        targetEnemy->ReceiveDamage(stat_->GetCharacterSizeType(), stat_->Attack());
    }
    if (animation_) animation_->PlayAttack();
    PlayAttackSound();
    currentCoolPassed = 0;
}

void CharacterWeapon::PlayAttackSound() {
    if (!attackSound || !attackSound->clip) return;
    BattleEvents* events = BattleEvents::Of(world());
    if (!events || events->AllowAttackSound(*attackSound->clip)) attackSound->Play();
}

void CharacterWeapon::TryChargeAttack(CharacterState* targetEnemy) {
    // A charge hit neither waits for the cool-down nor resets it.
    if (!stat_ || !targetEnemy) return;
    targetEnemy->ReceiveDamage(stat_->GetCharacterSizeType(), stat_->ChargeAttack());
}

void CharacterWeapon::TrySelfExplosionAttack() {
    if (explosiveTemplate) {
        GameObject* blast = explosiveTemplate->Instantiate(world());
        if (blast) blast->transform.SetPosition(transform().position());
    }
    if (!roster_ || !stat_ || !state_) return;
    CharacterList enemies = roster_->GetEnemyList(state_->Team());
    for (CharacterState* unit : *enemies) {
        if (unit->IsDown() || !(Distance(unit, this) < stat_->Range())) continue;
        unit->ReceiveDamage(stat_->GetCharacterSizeType(), stat_->Attack());
        // Without canHurtMultipleEnemies, the first standing enemy in list order within range
        // takes the whole blast, not the nearest one.
        if (!canHurtMultipleEnemies) break;
    }
}

Coroutine CharacterWeapon::FireProjectileAfter(CharacterState* targetEnemy, float after) {
    co_await WaitForSeconds(after);
    GameObject* shot = projectileTemplate->Instantiate(world());
    Projectile* projectile = shot ? shot->GetComponent<Projectile>() : nullptr;
    if (!projectile) co_return;
    const glm::vec3 own = transform().position();
    const glm::vec3 start = own + transform().forward() * projectilFrontOffset + transform().up() * projectileUpOffset;
    // Read after the delay, so the shot aims at where the target stands at launch.
    const glm::vec3 end = targetEnemy->transform().position();
    const float groundHeight = own.y;
    // Distances under 5 count as 5, so close shots still fly a visible arc: at speed 25, a target
    // 2 units away takes 0.2 s and one 50 away takes 2 s.
    const float duration = std::max(glm::distance(own, end), 5.0f) / projectile->ProjectileSpeed();
    projectile->Fire(start, end, groundHeight, groundHeight + 0.5f, duration,
                     [this, targetEnemy, projectile] { OnProjectileHit(targetEnemy, projectile); });
}

// Runs on each frame the shot is low until OnImpact ends the flight, so a failed roll can be tried
// again on the next frame. Calling OnImpact after a hit is what keeps the same shot from dealing
// damage twice.
void CharacterWeapon::OnProjectileHit(CharacterState* target, Projectile* projectile) {
    if (!roster_ || !stat_ || !target || !projectile) return;
    const glm::vec3 at = projectile->transform().position();
    bool anyHit = false;
    CharacterList units = roster_->GetAllyList(target->Team());
    for (CharacterState* unit : *units) {
        if (unit->IsDown() || !(glm::distance(unit->transform().position(), at) < hitBoxSizeOfProjectile)) continue;
        if (Rolls(stat_->Accuracy())) {
            unit->ReceiveDamage(stat_->GetCharacterSizeType(), stat_->Attack());
            anyHit = true;
        }
        // Stops after the first unit inside the hit box, even when its roll failed.
        if (!canHurtMultipleEnemies) break;
    }
    if (anyHit) projectile->OnImpact();
}

void CharacterWeapon::OnShot() {
    if (weaponAnimationType == WeaponAnimationType::RIFLE && attackEffect && !attackEffect->IsPlaying()) attackEffect->Play();
}

void CharacterWeapon::OnHit() {
    bool plays = weaponAnimationType == WeaponAnimationType::OGREFIGHTER || weaponAnimationType == WeaponAnimationType::TWOHANDSWORD ||
                 weaponAnimationType == WeaponAnimationType::PALADIN;
    if (plays && attackEffect && !attackEffect->IsPlaying()) attackEffect->Play();
}
