/*
 * Checks how CharacterStat turns template numbers into the stats of a unit. Template fields are
 * written directly, SetLevel picks the level, and getters such as Attack() and MaxHP() return the
 * grown values. Growth adds base * growth * (level - 1), with integer stats cut toward zero. The
 * remaining tests cover the limits on level and integer range, damage reduction by the attacker's
 * size, and the attack bonus against a size class.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "units/CharacterStat.h"

namespace {
// Uses one growth rate for all five growing stats and sets no level, so callers call SetLevel
// themselves.
CharacterStat Make(int attack, int chargeAttack, int maxHP, float range, float accuracy, float growth) {
    CharacterStat s;
    s.attack = attack;
    s.chargeAttack = chargeAttack;
    s.maxHP = maxHP;
    s.range = range;
    s.accuracy = accuracy;
    s.growthForAttack = s.growthForChargeAttack = s.growthForMaxHP = s.growthForRange = s.growthForAccuracy = growth;
    return s;
}
}  // namespace

TEST(CharacterStat, LevelGrowthIsLinearAndTruncatesEachIntegerStat) {
    struct Case {
        int attack, maxHP;
        float accuracy, growth;
        int level;
        int wantAttack, wantHP;
        float wantAccuracy;
    };
    // Growth is taken from the base and does not compound: 100 hit points at 0.1 and level 5 gain
    // 4 steps of 10 and reach 140, where compounding would give 146.
    const Case cases[] = {
        {10, 100, 0.8f, 0.1f, 5, 14, 140, 0.8f + 0.1f * 0.8f * 4},
        {10, 95, 1.0f, 0.1f, 2, 11, 104, 1.1f},   // 95 + trunc(9.5) = 104
        {-10, 50, 1.0f, 0.1f, 3, -12, 60, 1.2f},  // a healer's negative attack grows away from 0
        {10, 95, 0.8f, 0.0f, 2, 10, 95, 0.8f},    // no growth: unchanged
        {10, 95, 0.8f, 0.5f, 1, 10, 95, 0.8f},    // level 1: unchanged
    };
    for (const auto& c : cases) {
        CharacterStat s = Make(c.attack, 0, c.maxHP, 1.0f, c.accuracy, c.growth);
        s.SetLevel(c.level);
        EXPECT_EQ(s.Attack(), c.wantAttack) << "level " << c.level;
        EXPECT_EQ(s.MaxHP(), c.wantHP) << "level " << c.level;
        EXPECT_FLOAT_EQ(s.Accuracy(), c.wantAccuracy) << "level " << c.level;
        EXPECT_EQ(s.Level(), c.level);
    }
    // Two steps of 0.05 * 0.8 = 0.04 each: 0.8 + 0.08 = 0.88. Accuracy is a float and is not
    // truncated.
    CharacterStat acc = Make(10, 0, 10, 1.0f, 0.8f, 0.05f);
    acc.SetLevel(3);
    EXPECT_NEAR(acc.Accuracy(), 0.88f, 1e-6);
}

// A level outside the level table grows a unit as the nearest level of the table does, and no
// template number makes a grown stat overflow: it saturates at the 32-bit range.
TEST(CharacterStat, LevelGrowthStaysInsideTheLevelTableAndTheIntegerRange) {
    const CharacterStat base = Make(12, 30, 120, 1.6f, 1.0f, 0.1f);
    // Copies the base on each call, so no level is applied on top of an earlier one.
    auto atLevel = [&](int32_t level) {
        CharacterStat s = base;
        s.SetLevel(level);
        return s;
    };
    // 13 is the first level past the table, whose last is 12; 0 is the first one below it. The
    // 32-bit extremes check that the level is limited before any arithmetic on it could overflow.
    const struct {
        int32_t given, standsFor;
    } levels[] = {{13, CharacterStat::kMaxLevel},
                  {1000000000, CharacterStat::kMaxLevel},
                  {INT32_MAX, CharacterStat::kMaxLevel},
                  {0, 1},
                  {-7, 1},
                  {INT32_MIN, 1}};
    for (const auto& c : levels) {
        const CharacterStat got = atLevel(c.given), want = atLevel(c.standsFor);
        EXPECT_EQ(got.Level(), c.standsFor) << c.given;
        EXPECT_EQ(got.Attack(), want.Attack()) << c.given;
        EXPECT_EQ(got.ChargeAttack(), want.ChargeAttack()) << c.given;
        EXPECT_EQ(got.MaxHP(), want.MaxHP()) << c.given;
        EXPECT_FLOAT_EQ(got.Range(), want.Range()) << c.given;
    }
    EXPECT_EQ(atLevel(CharacterStat::kMaxLevel).MaxHP(), 120 + 132);  // 11 steps of 12 hit points

    // The sign of the base decides which end of the range a stat stops at. A growth that is not a
    // number adds nothing, so 1000 stays 1000.
    const struct {
        int32_t value;
        float growth;
        int32_t want;
    } extremes[] = {{2000000000, 1e9f, INT32_MAX}, {-2000000000, 1e9f, INT32_MIN}, {1000, 1e30f, INT32_MAX}, {1000, NAN, 1000}};
    for (const auto& e : extremes) {
        CharacterStat s = Make(e.value, 0, e.value, 1.0f, 1.0f, e.growth);
        s.SetLevel(CharacterStat::kMaxLevel);
        EXPECT_EQ(s.Attack(), e.want) << e.value << " " << e.growth;
        EXPECT_EQ(s.MaxHP(), e.want) << e.value << " " << e.growth;
    }
}

// The result is damage * (1 - reduction), cut toward zero: 33 from a medium attacker at 0.3 is
// 23.1, so 23.
TEST(CharacterStat, DamageRuleReducesByAttackerSizeClass) {
    CharacterStat d;
    d.reduceDamageFromSmall = 0.2f;
    d.reduceDamageFromMedium = 0.3f;
    d.reduceDamageFromLarge = 0.5f;
    EXPECT_EQ(d.ReducedDamage(CharacterSizeType::SMALL, 25), 20);
    EXPECT_EQ(d.ReducedDamage(CharacterSizeType::MEDIUM, 33), 23);
    EXPECT_EQ(d.ReducedDamage(CharacterSizeType::LARGE, 1), 0);     // trunc(0.5)
    EXPECT_EQ(d.ReducedDamage(CharacterSizeType::NONE, 33), 33);    // never reduced
    EXPECT_EQ(d.ReducedDamage(CharacterSizeType::SMALL, -10), -8);  // heals are reduced too
    // The reduction is not capped at 1: 10 * (1 - 1.5) = -5.
    d.reduceDamageFromSmall = 1.5f;
    EXPECT_EQ(d.ReducedDamage(CharacterSizeType::SMALL, 10), -5);  // above 1 a hit turns into a heal
}

TEST(CharacterStat, AdditionalAttackIsDisplayOnlyAndInvertFlipsSign) {
    CharacterStat s;
    s.attack = 10;
    s.additionalAttackToLarge = 0.55f;
    // 10 + trunc(5.5) = 15. No bonus is set against small units, so that figure stays at 10, and
    // Attack() below leaves the bonus out altogether.
    EXPECT_EQ(s.AttackAgainstLarge(), 15);
    EXPECT_EQ(s.AttackAgainstSmall(), 10);
    s.InvertDamage();
    EXPECT_EQ(s.Attack(), -10);
}
