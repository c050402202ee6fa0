#pragma once
#include "units/CharacterAnimation.h"

class GameObject;

// The training dummy: no animation set; when it dies its body tips over backwards by itself.
class TrainingDummyAnimation : public CharacterAnimation {
public:
    bool isDead = false;
    bool isFinish = false;
    float speed = 5.0f;  // degrees per second, growing by 120 each second
    GameObject* body = nullptr;

    TrainingDummyAnimation() { receivesUpdates_ = true; }

    void SetMovement(bool value) override {}
    void PlayDeath() override { isDead = true; }
    void Update() override;
};
