#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "platform/Resources.h"
#include "units/Projectile.h"
#include "units/UnitTemplate.h"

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
    auto* edge = f.Add({.team = 2, .position = {3, 0, 0}, .hp = 100});  // exactly Range from the target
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
    // The arc comes down to the ground: 0.4 + sqrt(0.16 + 0.16) s, within a few hundredths of the
    // first-order 1.0 s for a shot this long.
    EXPECT_NEAR(p->TotalDuration(), 0.9657f, 1e-3);
    while (!p->isImpacting) {
        f.world->Step();
        peak = std::max(peak, p->transform().position().y);
    }
    EXPECT_NEAR(peak, 1.6f, 1e-3);
    ASSERT_FALSE(testTimes.empty());
    EXPECT_NEAR(testTimes.front(), 0.869f, 0.002f);
    EXPECT_NEAR(p->transform().position().x, 20.0f, 0.01f);
    EXPECT_NEAR(p->transform().position().y, 0.0f, 0.01f);  // on the ground at its end point
    const size_t tests = testTimes.size();
    f.world->RunFor(0.5f);
    EXPECT_EQ(testTimes.size(), tests);  // no extra test at the end after a low phase
    f.world->RunFor(0.6f);
    EXPECT_EQ(f.world->Find("Arrow"), nullptr);  // removed one second after the impact
}

TEST(Projectile, ShortAndLongArcsEndOnTheGroundAtTheEndPoint) {
    struct Case {
        float distance, speed, g, startHeight;
    };
    const Case cases[] = {
        {2, 25, 10, 0.8f}, {5, 25, 10, 0.8f}, {7, 25, 10, 0.8f}, {12, 25, 10, 0.8f}, {40, 25, 10, 0.8f},
        {4, 60, 4, 0.7f},  {12, 60, 4, 0.7f}, {6, 24, 25, 0.9f}, {18, 15, 14, 1.2f},
    };
    for (const Case& c : cases) {
        ProjectileFixture f;
        f.world = std::make_unique<World>(1.0f / 60.0f);
        Projectile* p = f.Spawn();
        p->gValue = c.g;
        const float duration = std::max(c.distance, 5.0f) / c.speed;
        p->Fire({0, c.startHeight, 0}, {c.distance, 0, 0}, 0.0f, 0.5f, duration, [] {});
        const float total = p->TotalDuration();
        const float firstOrder = duration + c.startHeight * 2.0f / (duration * c.g);
        EXPECT_LE(total, firstOrder + 1e-5f) << c.distance;  // never longer than the first-order flight
        float lowest = c.startHeight;
        while (!p->isImpacting) {
            f.world->Step();
            lowest = std::min(lowest, p->transform().position().y);
        }
        EXPECT_GT(lowest, -1e-3f) << c.distance << " " << c.g;  // never below the ground
        EXPECT_NEAR(p->transform().position().x, c.distance, 1e-3f) << c.distance;
        EXPECT_NEAR(p->TimePassed(), total, 1.0f / 60.0f + 1e-4f) << c.distance;
    }
    // Long shots keep the first-order timing: 40 units at the default speed and gravity.
    EXPECT_NEAR(Projectile::TimeToGround(0.8f, 1.6f, 10.0f), 0.8f * 2.0f / (1.6f * 10.0f), 0.01f);
    EXPECT_EQ(Projectile::TimeToGround(0.8f, 1.0f, 0.0f), 0.0f);  // no gravity: no additional time
}

// Every authored ranged unit, at accuracy 1, hits a target standing anywhere from 2 units to the
// end of its range with its first shot.
TEST(Projectile, EveryAuthoredShotWithinRangeHitsAStandingTarget) {
    int ranged = 0;
    for (const std::string& rel : Resources::List("units")) {
        const std::string id = rel.substr(rel.find('/') + 1);
        auto unitTemplate = UnitTemplate::Find(id);
        ASSERT_TRUE(unitTemplate) << id;
        bool isRanged = false;
        for (float distance = 2.0f;; distance += 1.0f) {
            UnitFixture f(1.0f / 60.0f);
            GameObject* shooter = unitTemplate->Instantiate(*f.world);
            auto* weapon = shooter->GetComponent<CharacterWeapon>();
            auto* stat = shooter->GetComponent<CharacterStat>();
            if (!weapon->projectileTemplate) break;
            isRanged = true;
            const float range = stat->Range();
            if (distance > range) distance = range;
            stat->accuracy = 1.0f;
            stat->attack = 5;  // a healer's shot too: the test is whether it lands
            shooter->GetComponent<CharacterState>()->SetTeam(1);
            auto* target = f.Add({.team = 2, .position = {0, 0, distance}, .hp = 100000});
            f.Ready();
            weapon->TryAttack(target);
            f.world->RunFor(3.0f);
            EXPECT_LT(target->CurrentHP(), 100000) << id << " at " << distance << " of range " << range;
            if (distance >= range) break;
        }
        ranged += isRanged ? 1 : 0;
    }
    EXPECT_GE(ranged, 6);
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
