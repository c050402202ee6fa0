#include <gtest/gtest.h>

#include "UnitFixture.h"

using S = CharacterStateType;

TEST(CharacterState, HitsHealsAndTheDeathSequence) {
    UnitFixture f(0.1f);
    auto* a = f.Add({.team = 1, .hp = 50, .cost = 30});
    auto* b = f.Add({.team = 2, .position = {10, 0, 0}, .hp = 100, .cost = 20});
    f.Ready();
    EXPECT_EQ(a->CurrentHP(), 50);

    a->ReceiveDamage(CharacterSizeType::SMALL, -10);  // a heal never lifts above full health
    EXPECT_EQ(a->CurrentHP(), 50);
    a->ReceiveDamage(CharacterSizeType::SMALL, 50);  // exactly 0 kills
    EXPECT_EQ(a->CurrentCharacterState(), S::DYING);
    EXPECT_EQ(f.roster->Team1CurrentCost(), 0);  // the cost falls at the moment of dying

    a->ReceiveDamage(CharacterSizeType::SMALL, -30);  // down units take nothing, heals included
    a->ReceiveDeadlyDamage();                         // and die only once
    EXPECT_EQ(a->CurrentHP(), 0);
    EXPECT_EQ(f.roster->Team1CurrentCost(), 0);
    EXPECT_EQ(f.roster->Team2CurrentCost(), 20);

    f.world->RunFor(0.85f);  // 0.9 s after the death
    EXPECT_EQ(a->CurrentCharacterState(), S::DYING);
    f.world->RunFor(0.1f);
    EXPECT_EQ(a->CurrentCharacterState(), S::DEAD);
    EXPECT_EQ(f.phase->CurrentGamePhase, GamePhaseType::IN_DEPLOY);  // team 2 still stands
    (void)b;
}

TEST(CharacterState, LastUnitsOfBothSidesDyingTogetherEndTheBattle) {
    UnitFixture f(0.1f);
    auto* a = f.Add({.team = 1, .cost = 10});
    auto* b = f.Add({.team = 2, .cost = 10});
    f.Ready();
    f.StartBattle();
    a->ReceiveDeadlyDamage();
    b->ReceiveDeadlyDamage();
    EXPECT_EQ(f.phase->CurrentGamePhase, GamePhaseType::IN_BATTLE);
    f.world->RunFor(1.05f);
    EXPECT_EQ(f.phase->CurrentGamePhase, GamePhaseType::FINISHED_BATTLE);
}

TEST(CharacterState, SelfHealRestoresAFractionOfCurrentHitPoints) {
    UnitFixture f(0.1f);
    auto* a = f.Add({.hp = 100, .selfHealRatio = 0.3f});
    auto* weak = f.Add({.hp = 100, .selfHealRatio = 0.3f});
    f.Ready();
    a->ReceiveDamage(CharacterSizeType::NONE, 50);
    weak->ReceiveDamage(CharacterSizeType::NONE, 97);  // 3 hp: trunc(0.9) heals nothing
    f.world->RunFor(3.05f);
    EXPECT_EQ(a->CurrentHP(), 65);  // 50 + trunc(15)
    EXPECT_EQ(weak->CurrentHP(), 3);
    f.world->RunFor(3.0f);
    EXPECT_EQ(a->CurrentHP(), 84);  // 65 + trunc(19.5)
}

TEST(SelfExplosion, BlastHitsEnemiesInsideRangeInRosterOrderAndChains) {
    UnitFixture f(0.1f);
    // The exploding unit: range 3, attack 100, only the first enemy inside the radius.
    auto* bomber = f.Add({.team = 1, .attack = 100, .hp = 10, .range = 3.0f, .explosive = true});
    auto* far = f.Add({.team = 2, .position = {3, 0, 0}, .hp = 50});       // exactly at range: not hit
    auto* first = f.Add({.team = 2, .position = {2.5f, 0, 0}, .hp = 50});  // first inside in roster order
    auto* nearest = f.Add({.team = 2, .position = {1, 0, 0}, .hp = 50});
    auto* friendly = f.Add({.team = 1, .position = {0.5f, 0, 0}, .hp = 50});
    f.Ready();
    bomber->ReceiveDeadlyDamage();
    EXPECT_EQ(far->CurrentHP(), 50);
    EXPECT_EQ(first->CurrentCharacterState(), S::DYING);
    EXPECT_EQ(nearest->CurrentHP(), 50);
    EXPECT_EQ(friendly->CurrentHP(), 50);

    // A chain: a splash blast kills an explosive enemy whose own blast runs inside the first call.
    UnitFixture g(0.1f);
    auto* b1 = g.Add({.team = 1, .attack = 100, .hp = 10, .range = 3.0f, .explosive = true, .splash = true});
    auto* b2 = g.Add({.team = 2, .position = {2, 0, 0}, .attack = 100, .hp = 10, .range = 3.0f, .explosive = true, .splash = true});
    auto* victim = g.Add({.team = 1, .position = {4, 0, 0}, .hp = 50});
    g.Ready();
    b1->ReceiveDeadlyDamage();
    EXPECT_EQ(b2->CurrentCharacterState(), S::DYING);
    EXPECT_EQ(victim->CurrentCharacterState(), S::DYING);
}
