/*
 * Sends movement to the mount's animator and death to the rider's, stopping the mount first.
 */
#include "units/RidingCharacterAnimation.h"

#include "platform/GameObject.h"
#include "platform/anim/Animator.h"

void RidingCharacterAnimation::SetMovement(bool value) {
    if (conveyanceAnimator) conveyanceAnimator->SetBool("Moving", value);
}

void RidingCharacterAnimation::PlayDeath() {
    SetMovement(false);
    if (animator) animator->SetTrigger("Death");
    // Only x builds on the old position; y and z become zero.
    if (rider) rider->transform.localPosition = glm::vec3(rider->transform.localPosition.x - 10.0f, 0.0f, 0.0f);
}
