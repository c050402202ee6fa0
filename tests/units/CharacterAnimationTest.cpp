/*
 * Checks what the animation components pass on to their Animators: flags, triggers and, for the
 * dummy, a rotation. Most tests attach an Animator by hand and call the play methods directly; one
 * goes through the unit's state instead and needs a world step before the flag can be read.
 */
#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "platform/anim/Animator.h"
#include "units/RidingCharacterAnimation.h"
#include "units/TrainingDummyAnimation.h"

TEST(CharacterAnimation, TwoHandedSetsAlternateRightLeftRight) {
    UnitFixture f;
    auto* unit = f.Add({});
    // The alternation belongs to weapons that use both hands, so the type is set before the first
    // attack.
    unit->Weapon()->weaponAnimationType = WeaponAnimationType::DUALWEAPON;
    auto* anim = unit->gameObject()->GetComponent<CharacterAnimation>();
    anim->animator = unit->gameObject()->AddComponent<Animator>();
    std::vector<std::string> arms;
    for (int i = 0; i < 3; ++i) {
        anim->PlayAttack();
        arms.push_back(anim->animator->GetBool("RightAttack") ? "right" : "left");
        // Exactly one arm flag may be set per attack, so each attack must also clear the flag of
        // the one before.
        EXPECT_NE(anim->animator->GetBool("RightAttack"), anim->animator->GetBool("LeftAttack"));
        EXPECT_TRUE(anim->animator->IsTriggerSet("Attack"));
    }
    EXPECT_EQ(arms, (std::vector<std::string>{"right", "left", "right"}));
}

TEST(CharacterAnimation, StateDrivesTheDriverOncePerFrameWithTheLastState) {
    UnitFixture f;
    auto* unit = f.Add({});
    auto* anim = unit->gameObject()->GetComponent<CharacterAnimation>();
    anim->animator = unit->gameObject()->AddComponent<Animator>();
    f.Ready();
    // Two changes within one frame: only IDLE, the later one, may reach the Animator at the step.
    unit->SetCurrentCharacterState(CharacterStateType::MOVING);
    unit->SetCurrentCharacterState(CharacterStateType::IDLE);
    f.world->Step();
    EXPECT_FALSE(anim->animator->GetBool("Moving"));
    unit->SetCurrentCharacterState(CharacterStateType::MOVING);
    f.world->Step();
    EXPECT_TRUE(anim->animator->GetBool("Moving"));
}

// Two Animators share the work: the mount's gets the movement, the rider's gets the death.
TEST(RidingCharacterAnimation, MountWalksRiderDiesAndFallsAside) {
    World world;
    GameObject* o = world.CreateObject("Rider Unit");
    GameObject* rider = world.CreateObject("rider", o);
    rider->transform.localPosition = {0.5f, 1.2f, 0.3f};
    auto* riding = o->AddComponent<RidingCharacterAnimation>();
    riding->animator = rider->AddComponent<Animator>();
    riding->conveyanceAnimator = o->AddComponent<Animator>();
    riding->rider = rider;
    riding->SetMovement(true);
    EXPECT_TRUE(riding->conveyanceAnimator->GetBool("Moving"));
    EXPECT_FALSE(riding->animator->GetBool("Moving"));
    riding->PlayDeath();
    EXPECT_FALSE(riding->conveyanceAnimator->GetBool("Moving"));
    EXPECT_TRUE(riding->animator->IsTriggerSet("Death"));
    // The rider is shifted by -10 along x from 0.5 to -9.5, and its height and depth are set to 0,
    // which puts it on the ground beside the mount.
    EXPECT_EQ(rider->transform.localPosition, glm::vec3(-9.5f, 0, 0));
}

TEST(TrainingDummyAnimation, TipsOverByJustOverEightyDegreesAndStops) {
    World world(1.0f / 60.0f);
    GameObject* o = world.CreateObject("Dummy");
    GameObject* body = world.CreateObject("body", o);
    auto* dummy = o->AddComponent<TrainingDummyAnimation>();
    dummy->body = body;
    dummy->SetMovement(true);  // does nothing
    world.Step();
    // Still the identity rotation, so the movement call turned nothing.
    EXPECT_EQ(body->transform.localRotation, glm::quat(1, 0, 0, 0));
    dummy->PlayDeath();
    world.RunFor(5.0f);
    EXPECT_TRUE(dummy->isFinish);
    // The body tips towards negative x, which reads as an angle just below 360: an x of 279 is a
    // tilt of 81.
    const float tilt = 360.0f - QuatToEuler(body->transform.localRotation).x;
    EXPECT_GT(tilt, 80.0f);
    EXPECT_LT(tilt, 83.0f);
    // Once finished, another second of steps must leave the rotation exactly as it is.
    const glm::quat settled = body->transform.localRotation;
    world.RunFor(1.0f);
    EXPECT_EQ(body->transform.localRotation, settled);
}
