#pragma once
#include "platform/Component.h"

class Animator;
class CharacterState;
class CharacterWeapon;

// Translates a unit's state and attacks into the parameters of its animation state machine.
class CharacterAnimation : public Component {
public:
    CharacterAnimation() { receivesUpdates_ = false; }  // drivers that animate by themselves turn it on
    Animator* animator = nullptr;

    virtual void SetMovement(bool value);
    virtual void PlayDeath();
    void PlayAttack();

    void Awake() override;

protected:
    CharacterState* state_ = nullptr;
    CharacterWeapon* weapon_ = nullptr;
};
