/*
 * Tracks a unit's hit points and behaviour state and takes it from alive through DYING to DEAD.
 * Damage lowers currentHP; at zero StartDying sets DYING and starts the coroutine that handles the
 * death's side effects, waits a second and sets DEAD. IsDown guards both damage entry points and
 * the heal loop. State changes only raise a flag, which Update later turns into animation calls.
 */
#include "units/CharacterState.h"

#include "match/BattleEvents.h"

#include <algorithm>

#include "match/CharacterListModel.h"
#include "match/PhaseController.h"
#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/World.h"
#include "platform/nav/NavAgent.h"
#include "units/CharacterAnimation.h"
#include "units/CharacterStat.h"
#include "units/CharacterWeapon.h"

void CharacterState::Awake() {
    stat_ = gameObject()->GetComponent<CharacterStat>();
    weapon_ = gameObject()->GetComponent<CharacterWeapon>();
    animation_ = gameObject()->GetComponent<CharacterAnimation>();
    agent_ = gameObject()->GetComponent<NavAgent>();
    roster_ = world().Instance<CharacterListModel>();
    phase_ = world().Instance<PhaseController>();
}

void CharacterState::SetTeam(int32_t value) {
    team = value;
    if (allyGuideline) allyGuideline->SetActive(false);
    if (enemyGuideline) enemyGuideline->SetActive(false);
    GameObject* marker = value == 1 ? allyGuideline : enemyGuideline;
    if (marker) marker->SetActive(true);
}

void CharacterState::SetCurrentCharacterState(CharacterStateType value) {
    // Setting the same state again raises no flag, so a repeated DYING does not replay the death
    // animation.
    if (currentCharacterState == value) return;
    currentCharacterState = value;
    needApplyAnimationChange = true;
}

void CharacterState::Start() {
    currentHP = stat_ ? stat_->MaxHP() : 1;
    StartCoroutine(SelfHealLoop());
}

void CharacterState::Update() {
    if (!needApplyAnimationChange) return;
    if (animation_) {
        animation_->SetMovement(currentCharacterState == CharacterStateType::MOVING);
        if (currentCharacterState == CharacterStateType::DYING) animation_->PlayDeath();
    }
    needApplyAnimationChange = false;
}

void CharacterState::ClampHP() { currentHP = std::clamp(currentHP, 0, stat_ ? stat_->MaxHP() : currentHP); }

void CharacterState::ReceiveDamage(CharacterSizeType enemyType, int32_t damage) {
    if (IsDown()) return;
    int32_t amount = stat_ ? stat_->ReducedDamage(enemyType, damage) : damage;
    currentHP -= amount;
    ClampHP();
    if (currentHP <= 0) StartDying();
}

void CharacterState::ReceiveDeadlyDamage() {
    if (IsDown()) return;
    currentHP = 0;
    StartDying();
}

void CharacterState::StartDying() {
    // DYING is set before the explosion can run, so when two exploding units are in range of each
    // other, the hit coming back finds IsDown true and starts no second sequence.
    SetCurrentCharacterState(CharacterStateType::DYING);
    StartCoroutine(DeathSequence());
}

Coroutine CharacterState::DeathSequence() {
    if (agent_) agent_->SetEnabled(false);
    if (isExplosive && weapon_) weapon_->TrySelfExplosionAttack();
    if (roster_) roster_->DecrementCost(team, stat_ ? stat_->Cost() : 0);
    if (BattleEvents* events = BattleEvents::Of(world())) events->UnitDied(*this);
    co_await WaitForSeconds(1.0f);
    SetCurrentCharacterState(CharacterStateType::DEAD);
    for (GameObject* o : TurnOffList)
        if (o) o->SetActive(false);
    if (roster_ && phase_ && roster_->Team1CurrentCost() == 0 && roster_->Team2CurrentCost() == 0)
        phase_->CurrentGamePhase = GamePhaseType::FINISHED_BATTLE;
}

Coroutine CharacterState::SelfHealLoop() {
    while (!IsDown()) {
        co_await WaitForSeconds(selfHealPeriod);
        // The unit may have gone down during the wait; without this second check the heal effect
        // would play on a dying unit.
        if (IsDown()) break;
        // Heals a share of the current, not the maximum, hit points, rounded down: at ratio 0.3,
        // 50 becomes 65, while 3 gains nothing.
        currentHP = currentHP + int32_t(selfHealRatio * float(currentHP));
        ClampHP();
        if (selfHealEffect && !selfHealEffect->IsPlaying()) selfHealEffect->Play();
    }
}
