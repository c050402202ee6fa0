/*
 * Forwards named animation events from the model's animator to the weapon found on the object or
 * its parents. The subscription lasts from Awake to OnDestroy.
 */
#include "units/AnimatorEventReceiver.h"

#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "units/CharacterWeapon.h"

void AnimatorEventReceiver::Awake() {
    weapon_ = gameObject()->GetComponentInParent<CharacterWeapon>();
    animator_ = gameObject()->GetComponent<Animator>();
    if (animator_) subscription_ = animator_->onEvent.Subscribe([this](const std::string& name) { OnAnimationEvent(name); });
}

void AnimatorEventReceiver::OnDestroy() {
    // The callback captures this, so it must not outlive the component.
    if (animator_ && subscription_) animator_->onEvent.Unsubscribe(subscription_);
}

void AnimatorEventReceiver::OnAnimationEvent(const std::string& name) {
    if (!weapon_) return;
    if (name == "Hit")
        weapon_->OnHit();
    else if (name == "Shoot")
        weapon_->OnShot();
}
