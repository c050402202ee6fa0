#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "units/Projectile.h"

using S = CharacterStateType;

TEST(CharacterWeapon, FirstAttackIsImmediateThenWaitsForCoolDown) {
    UnitFixture f(0.05f);
    auto* a = f.Add({.team = 1, .attack = 10, .coolTime = 1.0f});
    auto* b = f.Add({.team = 2, .position = {1, 0, 0}, .hp = 100});
    f.Ready();
    a->Weapon()->TryAttack(b);
    EXPECT_EQ(b->CurrentHP(), 90);
    a->Weapon()->TryAttack(b);  // cooling down
    EXPECT_EQ(b->CurrentHP(), 90);
    f.world->RunFor(1.05f);
    a->Weapon()->TryAttack(b);
    EXPECT_EQ(b->CurrentHP(), 80);
    a->Weapon()->TryChargeAttack(b);  // charge: no cool-down test, no reset
    EXPECT_EQ(b->CurrentHP(), 80);    // chargeAttack 0
}

TEST(CharacterWeapon, SingleMeleeNeverMissesAndSuicidalUnitDiesAtItsFirstAttempt) {
    UnitFixture f;
    auto* sure = f.Add({.team = 1, .attack = 10, .accuracy = -1.0f});
    auto* sapper = f.Add({.team = 1, .attack = 40, .range = 3.0f, .coolTime = 5.0f, .explosive = true, .suicidal = true});
    auto* b = f.Add({.team = 2, .position = {1, 0, 0}, .hp = 100});
    f.Ready();
    sure->Weapon()->TryAttack(b);
    EXPECT_EQ(b->CurrentHP(), 90);
    sapper->Weapon()->TryAttack(b);
    EXPECT_EQ(sapper->CurrentCharacterState(), S::DYING);
    EXPECT_EQ(b->CurrentHP(), 50);  // its own blast
}

TEST(CharacterWeapon, SplashRollsPerUnitAroundTheTargetInclusiveOfRange) {
    UnitFixture f;
    auto* a = f.Add({.team = 1, .attack = 10, .range = 2.0f, .splash = true});
    auto* target = f.Add({.team = 2, .position = {1, 0, 0}, .hp = 100});
    auto* edge = f.Add({.team = 2, .position = {3, 0, 0}, .hp = 100});     // exactly Range from the target
    auto* outside = f.Add({.team = 2, .position = {3.1f, 0, 0}, .hp = 100});
    auto* own = f.Add({.team = 1, .position = {1.5f, 0, 0}, .hp = 100});
    f.Ready();
    a->Weapon()->TryAttack(target);
    EXPECT_EQ(target->CurrentHP(), 90);
    EXPECT_EQ(edge->CurrentHP(), 90);
    EXPECT_EQ(outside->CurrentHP(), 100);
    EXPECT_EQ(own->CurrentHP(), 100);

    // With accuracy 0.5 over many independent rolls, about half of the units are hit each time.
    UnitFixture g(0.05f, 99);
    auto* b = g.Add({.team = 1, .attack = 1, .range = 5.0f, .coolTime = 0.0f, .accuracy = 0.5f, .splash = true});
    std::vector<CharacterState*> enemies;
    for (int i = 0; i < 3; ++i) enemies.push_back(g.Add({.team = 2, .position = {1, 0, float(i)}, .hp = 1000}));
    g.Ready();
    for (int k = 0; k < 200; ++k) b->Weapon()->TryAttack(enemies[0]);
    for (auto* e : enemies) {
        EXPECT_GT(e->CurrentHP(), 1000 - 150);
        EXPECT_LT(e->CurrentHP(), 1000 - 50);
    }
}

namespace {
struct ProjectileFixture : UnitFixture {
    Projectile* Spawn(bool additional = true) {
        GameObject* o = world->CreateObject("Arrow");
        auto* p = o->AddComponent<Projectile>();
        p->useAdditionalDuration = additional;
        return p;
    }
};
}  // namespace

TEST(Projectile, FliesTheBallisticArcAndTestsOnlyWhileLow) {
    ProjectileFixture f;
    f.world = std::make_unique<World>(0.001f);
    Projectile* p = f.Spawn();
    std::vector<float> testTimes;
    float peak = 0;
    p->Fire({0, 0.8f, 0}, {20, 0, 0}, 0.0f, 0.5f, 20.0f / 25.0f, [&] { testTimes.push_back(p->TimePassed()); });
    EXPECT_NEAR(p->TotalDuration(), 1.0f, 1e-5);
    while (!p->isImpacting) {
        f.world->Step();
        peak = std::max(peak, p->transform().position().y);
    }
    EXPECT_NEAR(peak, 1.6f, 1e-3);
    ASSERT_FALSE(testTimes.empty());
    EXPECT_NEAR(testTimes.front(), 0.869f, 0.002f);
    EXPECT_NEAR(p->transform().position().x, 20.0f, 0.05f);
    const size_t tests = testTimes.size();
    f.world->RunFor(0.5f);
    EXPECT_EQ(testTimes.size(), tests);  // no extra test at the end after a low phase
    f.world->RunFor(0.6f);
    EXPECT_EQ(f.world->Find("Arrow"), nullptr);  // removed one second after the impact
}

TEST(Projectile, WithoutAdditionalDurationOnlyTheEndTestRuns) {
    ProjectileFixture f;
    f.world = std::make_unique<World>(0.01f);
    Projectile* p = f.Spawn(false);
    int tests = 0;
    p->Fire({0, 0.8f, 0}, {5, 0, 0}, 0.0f, 0.5f, 0.2f, [&] { ++tests; });
    f.world->RunFor(0.3f);
    EXPECT_TRUE(p->isImpacting);
    EXPECT_EQ(tests, 1);
    p->OnImpact();  // a second impact changes nothing
    f.world->RunFor(1.1f);
    EXPECT_EQ(f.world->Find("Arrow"), nullptr);
}
