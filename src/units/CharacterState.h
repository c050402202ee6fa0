#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "units/UnitTypes.h"

class CharacterAnimation;
class CharacterListModel;
class CharacterStat;
class CharacterWeapon;
class GameObject;
class NavAgent;
class ParticleEffect;
class PhaseController;

// The live side of a unit: team, behaviour state, hit points, ability flags, the self-heal loop,
// the side marker and the death sequence.
class CharacterState : public Component {
public:
    using CharacterStateType = ::CharacterStateType;

    int32_t team = 1;
    CharacterStateType currentCharacterState = CharacterStateType::IDLE;
    bool needApplyAnimationChange = false;
    int32_t currentHP = 0;
    bool isDashCharacter = false;
    bool isHealerCharacter = false;
    bool isExplosive = false;
    bool isSuicidal = false;
    bool isSelfHeal = false;  // shown in the unit details; the self-heal loop runs regardless
    float selfHealRatio = 0.3f;
    float selfHealPeriod = 3.0f;  // seconds
    ParticleEffect* selfHealEffect = nullptr;
    GameObject* allyGuideline = nullptr;
    GameObject* enemyGuideline = nullptr;
    std::vector<GameObject*> TurnOffList;  // hidden when the unit becomes DEAD

    int32_t Team() const { return team; }
    // Stores the team and shows the ally marker for team 1, the enemy marker otherwise.
    void SetTeam(int32_t value);
    CharacterStateType CurrentCharacterState() const { return currentCharacterState; }
    // A different value is stored and flags the animation for the next frame.
    void SetCurrentCharacterState(CharacterStateType value);
    float CurrentHP() const { return float(currentHP); }
    bool IsDashCharacter() const { return isDashCharacter; }
    bool IsHealerCharacter() const { return isHealerCharacter; }
    bool IsExplosive() const { return isExplosive; }
    bool IsSuicidal() const { return isSuicidal; }
    bool IsSelfHeal() const { return isSelfHeal; }
    bool IsDown() const { return currentCharacterState == CharacterStateType::DYING || currentCharacterState == CharacterStateType::DEAD; }

    // A hit of the attacker's size class; negative damage heals. Reduced by the size-class rule.
    void ReceiveDamage(CharacterSizeType enemyType, int32_t damage);
    // Kills the unit outright (a suicidal unit's own attack).
    void ReceiveDeadlyDamage();

    CharacterStat* Stat() const { return stat_; }
    CharacterWeapon* Weapon() const { return weapon_; }
    NavAgent* Agent() const { return agent_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void StartDying();
    Coroutine DeathSequence();
    Coroutine SelfHealLoop();
    void ClampHP();

    CharacterStat* stat_ = nullptr;
    CharacterWeapon* weapon_ = nullptr;
    CharacterAnimation* animation_ = nullptr;
    NavAgent* agent_ = nullptr;
    CharacterListModel* roster_ = nullptr;
    PhaseController* phase_ = nullptr;
};
