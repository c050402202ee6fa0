#pragma once
#include <string>

#include "platform/Component.h"

class Animator;
class CharacterWeapon;

// Sits on a unit's animated model: "Hit" and "Shoot" events reach the weapon's effects;
// "FootL" and "FootR" do nothing.
class AnimatorEventReceiver : public Component {
public:
    AnimatorEventReceiver() { receivesUpdates_ = false; }
    void Awake() override;
    void OnDestroy() override;
    void OnAnimationEvent(const std::string& name);

private:
    CharacterWeapon* weapon_ = nullptr;
    Animator* animator_ = nullptr;
    int subscription_ = 0;
};
