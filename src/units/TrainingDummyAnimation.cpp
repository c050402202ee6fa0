/*
 * Tips the body over backwards ever faster once the dummy is dead, until its pitch falls below 280
 * degrees.
 */
#include "units/TrainingDummyAnimation.h"

#include "platform/GameObject.h"
#include "platform/World.h"

void TrainingDummyAnimation::Update() {
    if (!isDead || isFinish || !body) return;
    const float dt = world().DeltaTime();
    body->transform.Rotate({1, 0, 0}, -(dt * speed));
    speed += dt * 120.0f;
    if (QuatToEuler(body->transform.localRotation).x < 280.0f) isFinish = true;
}
