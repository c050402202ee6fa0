/*
 * Checks how a unit picks whom to attack or approach, by placing a few units, starting a battle
 * and reading the AI's current targets after some steps. Units must be added before Ready and
 * StartBattle, and the order of the Add calls is part of each scenario, because the roster order
 * decides between several enemies in range.
 */
#include <gtest/gtest.h>

#include "UnitFixture.h"

using S = CharacterStateType;

// Both enemies are within 5, at 4 and 1. The one added first wins although the other is nearer, so
// swapping the two Add calls would change the target.
TEST(CharacterAI, AttacksTheFirstUnitInRangeInRosterOrder) {
    UnitFixture f;
    auto* a = f.Add({.team = 1, .range = 5.0f});
    auto* far = f.Add({.team = 2, .position = {4, 0, 0}});
    auto* near = f.Add({.team = 2, .position = {1, 0, 0}});
    f.Ready();
    f.StartBattle();
    f.world->Step();
    auto* ai = a->gameObject()->GetComponent<CharacterAI>();
    EXPECT_EQ(a->CurrentCharacterState(), S::ATTACKING);
    EXPECT_EQ(ai->currentAttakTarget, far);
    EXPECT_EQ(ai->FindNearestEnemyCharacter(), near);
    EXPECT_EQ(ai->FindFarestEnemyCharacter(), far);
}

TEST(CharacterAI, ChargerRunsToTheFarthestWhenTheNearestIsCloserThanFive) {
    struct Case {
        float nearest;
        bool wantsFarthest;
    };
    // The limit is strict: at 4.9 the charger passes over the near enemy, at exactly 5 it takes
    // it. Range 1 keeps both out of reach, so it has to move.
    for (Case c : {Case{4.9f, true}, Case{5.0f, false}}) {
        UnitFixture f;
        auto* charger = f.Add({.team = 1, .range = 1.0f, .dash = true});
        auto* close = f.Add({.team = 2, .position = {c.nearest, 0, 0}});
        auto* distant = f.Add({.team = 2, .position = {30, 0, 0}});
        f.Ready();
        f.StartBattle();
        f.world->Step();
        auto* ai = charger->gameObject()->GetComponent<CharacterAI>();
        EXPECT_EQ(charger->CurrentCharacterState(), S::MOVING);
        EXPECT_EQ(ai->currentMovingTarget, c.wantsFarthest ? distant : close) << c.nearest;
    }
}

TEST(CharacterAI, HealerTurnsOnTheEnemyWhenNoAllyIsLeftToHeal) {
    UnitFixture f;
    auto* healer = f.Add({.team = 1, .attack = -10, .range = 3.0f, .healer = true});
    // A second healer does not count as someone to heal; otherwise the first would keep its
    // negative attack.
    auto* otherHealer = f.Add({.team = 1, .position = {1, 0, 0}, .attack = -10, .healer = true});
    auto* enemy = f.Add({.team = 2, .position = {2, 0, 0}, .hp = 100});
    f.Ready();
    f.StartBattle();
    f.world->Step();
    auto* ai = healer->gameObject()->GetComponent<CharacterAI>();
    EXPECT_EQ(healer->Stat()->Attack(), 10);  // sign flipped: it now damages
    EXPECT_EQ(ai->currentAttakTarget, enemy);
    f.world->RunFor(0.3f);
    EXPECT_LT(enemy->CurrentHP(), 100);
    (void)otherHealer;
}

TEST(CharacterAI, AUnitWithNobodyToFightEndsTheBattle) {
    UnitFixture f;
    auto* a = f.Add({.team = 1, .attack = 1000, .range = 3.0f});
    auto* b = f.Add({.team = 2, .position = {1, 0, 0}, .hp = 10});
    f.Ready();
    f.StartBattle();
    f.world->RunFor(0.6f);
    EXPECT_EQ(b->CurrentCharacterState(), S::DYING);
    // The battle is over while the loser is still DYING; nobody waits for DEAD.
    EXPECT_EQ(f.phase->CurrentGamePhase, GamePhaseType::FINISHED_BATTLE);
    EXPECT_EQ(a->CurrentCharacterState(), S::IDLE);
}

TEST(CharacterAI, TargetLeavingRangeSendsTheUnitBackToChoose) {
    UnitFixture f;
    // The long cool-down and the high hit points keep both enemies alive, so only distance can
    // change the target.
    auto* a = f.Add({.team = 1, .range = 2.0f, .coolTime = 100.0f});
    auto* b = f.Add({.team = 2, .position = {1.5f, 0, 0}, .hp = 1000});
    auto* c = f.Add({.team = 2, .position = {0, 0, 1.0f}, .hp = 1000});
    f.Ready();
    f.StartBattle();
    f.world->Step();
    auto* ai = a->gameObject()->GetComponent<CharacterAI>();
    ASSERT_EQ(ai->currentAttakTarget, b);
    b->transform().SetPosition({2.0f, 0, 0});  // exactly Range: still in reach for an attacker
    f.world->RunFor(0.3f);
    EXPECT_EQ(ai->currentAttakTarget, b);
    // Just past the range of 2, b is dropped, while c at distance 1 is still within reach.
    b->transform().SetPosition({2.01f, 0, 0});
    f.world->RunFor(0.3f);
    EXPECT_EQ(ai->currentAttakTarget, c);  // re-chose within the same step
    EXPECT_EQ(a->CurrentCharacterState(), S::ATTACKING);
}
