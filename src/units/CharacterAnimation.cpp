/*
 * Drives the animator's parameters from movement, death and attack calls. The weapon's animation
 * type is written once on Awake and read again for each attack to decide whether the hands
 * alternate.
 */
#include "units/CharacterAnimation.h"

#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "units/CharacterState.h"
#include "units/CharacterWeapon.h"

void CharacterAnimation::Awake() {
    state_ = gameObject()->GetComponent<CharacterState>();
    weapon_ = gameObject()->GetComponent<CharacterWeapon>();
    // The animator has to be assigned before Awake for the type to reach it.
    if (animator && weapon_) animator->SetInteger("WeaponType", int(weapon_->weaponAnimationType));
}

void CharacterAnimation::SetMovement(bool value) {
    if (animator) animator->SetBool("Moving", value);
}

void CharacterAnimation::PlayDeath() {
    // Moving is cleared before the death trigger is set.
    SetMovement(false);
    if (animator) animator->SetTrigger("Death");
}

void CharacterAnimation::PlayAttack() {
    if (!animator) return;
    WeaponAnimationType type = weapon_ ? weapon_->weaponAnimationType : WeaponAnimationType::SWORD;
    bool twoHanded = type == WeaponAnimationType::DUALWEAPON || type == WeaponAnimationType::ASSASSIN ||
                     type == WeaponAnimationType::HUNTRESS;
    if (twoHanded) {
        // The two flags hold whose turn it is between attacks: with both false the first attack is
        // right, the next left, then right again. They are set before the trigger so that the
        // attack starts with the new hand.
        if (animator->GetBool("RightAttack")) {
            animator->SetBool("RightAttack", false);
            animator->SetBool("LeftAttack", true);
        } else {
            if (animator->GetBool("LeftAttack")) animator->SetBool("LeftAttack", false);
            animator->SetBool("RightAttack", true);
        }
    }
    animator->SetTrigger("Attack");
}
