#pragma once
#include "units/CharacterAnimation.h"

class GameObject;

// A mounted unit: the mount walks, the rider attacks and dies (and falls off to the side).
class RidingCharacterAnimation : public CharacterAnimation {
public:
    Animator* conveyanceAnimator = nullptr;  // the mount's; the inherited animator is the rider's
    GameObject* rider = nullptr;

    void SetMovement(bool value) override;
    void PlayDeath() override;
};
