/*
 * Steps a world by hand in 0.1 s frames to check that an effect plays for its duration, ignores
 * Play() while running and holds still when game time does.
 */
#include <gtest/gtest.h>

#include "platform/ParticleEffect.h"
#include "platform/World.h"

TEST(ParticleEffect, PlaysForItsDurationInGameTime) {
    World world(0.1f);
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) world.Step();
    };
    auto* effect = world.CreateObject("Effect/Heal")->AddComponent<ParticleEffect>();
    effect->duration = 0.6f;
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
    steps(3);
    effect->Play();  // already playing: not restarted
    EXPECT_EQ(effect->playCount(), 1);
    // Three steps are 0.3 s of 0.6 s; a restart would have put this back to 0.
    EXPECT_NEAR(effect->Progress(), 0.5f, 1e-4);
    world.timeScale = 0.0f;
    for (int i = 0; i < 10; ++i) world.Step();
    EXPECT_TRUE(effect->IsPlaying());  // paused game time holds the effect
    world.timeScale = 1.0f;
    steps(2);
    EXPECT_TRUE(effect->IsPlaying());
    steps(1);
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    EXPECT_EQ(effect->playCount(), 2);
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
}
