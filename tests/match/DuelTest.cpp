#include <gtest/gtest.h>

#include <vector>

#include "match/CharacterListModel.h"
#include "match/HeadlessBattle.h"
#include "platform/World.h"
#include "units/CharacterState.h"

// One unit against another, both level 1, in the middle of the front rows (tile (4, 9) of team 1's
// board and of team 2's: 12 m apart on map 1). Every number below is worked out by hand from the
// unit files (content/units) and the battle rules, never from the code under test, so that a wrong
// rule or a wrong authored value shows as a mismatch:
//  - a hit does trunc((1 - defender's reduceDamageFrom<attacker's size>) * attack); the
//    additionalAttackTo* values are shown in the shop only and add nothing;
//  - the cool-down is counted in whole frames of 1/60 s, by adding the step in float: 1.19 s is
//    72 frames, 1.2 s is 73 (72 float steps of 1/60 add up to just under 1.2);
//  - the AI takes a step every 0.2 to 0.25 s (uniform), which the frame clock rounds up to 13, 14
//    or 15 frames, one in three each; an attack lands on the first step at which the cool-down is
//    over, so two hits are cool-down to cool-down + 14 frames apart. The mean gap is the mean of
//    the first sum of steps that reaches the cool-down: 81.06 frames (1.351 s) for 72 and 82.79
//    frames (1.380 s) for 73; a step is on average 14 frames (0.233 s) and a moment is seen on
//    average 7 frames (0.117 s) after it happens (half a step, weighted by step length);
//  - the battle time ends when the winner, one step after its killing hit, finds nobody to fight.
// The gaps are random (a gap of 72 frames has a spread of 4.6 frames), so a battle's time is held to
// its hand-worked mean within 1 s: about three spreads of the sum of its gaps, and less than one hit
// more would add, or a cool-down a tenth of a second longer.
namespace {

struct HpDrop {
    int64_t frame;
    int32_t amount;
};

struct DuelLog {
    HeadlessBattleResult result;
    std::vector<HpDrop> team1Drops, team2Drops;  // each change of hit points, in frame order
    int32_t team1HP = 0, team2HP = 0;            // at the end
};

DuelLog Duel(const char* team1Unit, const char* team2Unit, uint64_t seed) {
    BattlePlan plan;
    plan.seed = seed;
    plan.maxSeconds = 120;
    plan.team1.source = team1Unit;
    plan.team1.units = {{team1Unit, 1, 4, 9}};
    plan.team2.source = team2Unit;
    plan.team2.units = {{team2Unit, 1, 4, 9}};
    plan.team2.boardSize = glm::vec2(20, 20);
    DuelLog log;
    std::string error;
    auto session = BattleSession::Start(plan, &error);
    EXPECT_TRUE(session) << error;
    if (!session) return log;
    auto* roster = session->world().Instance<CharacterListModel>();
    CharacterState* unit1 = roster->Team1CharacterList()->at(0);
    CharacterState* unit2 = roster->Team2CharacterList()->at(0);
    session->Step();  // the units start with full health
    int32_t hp1 = unit1->currentHP, hp2 = unit2->currentHP;
    for (int64_t frame = 2; !session->Done(); ++frame) {
        session->Step();
        if (unit1->currentHP != hp1) log.team1Drops.push_back({frame, hp1 - unit1->currentHP});
        if (unit2->currentHP != hp2) log.team2Drops.push_back({frame, hp2 - unit2->currentHP});
        hp1 = unit1->currentHP;
        hp2 = unit2->currentHP;
    }
    log.result = session->Result();
    log.team1HP = hp1;
    log.team2HP = hp2;
    return log;
}

}  // namespace

// FootMan (attack 10, cool-down 1.19 s, speed 3, range 1.8) against the training dummy (150 hit
// points, no damage reduction, attack 1, range 1.2):
//  - 10 a hit, so 15 hits (150 / 10); the dummy's 1 is trunc(0.85 * 1) = 0 against the footman's
//    0.15 from small units, and its reach of 1.2 is short of where the footman stops anyway;
//  - 14 gaps of 72..86 frames, 1.351 s on average: 18.91 s;
//  - before the first hit: walking 12 - 1.8 = 10.2 m at 3 m/s, plus 0.09 s lost reaching that speed
//    (acceleration 16), is 3.49 s; seen 0.12 s later, the first swing one step later (0.23 s);
//  - after the last hit one step (0.23 s): 3.49 + 0.12 + 0.23 + 18.91 + 0.23 = 22.98, about 23.0 s.
TEST(Duel, AFootmanFellsTheTrainingDummyInFifteenHitsInAboutTwentyThreeSeconds) {
    for (uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        const DuelLog log = Duel("CharacterHumanFootMan", "CharacterHumanTrainingDummy", seed);
        EXPECT_EQ(log.result.result, "WIN");
        ASSERT_EQ(log.team2Drops.size(), 15u);
        for (size_t i = 0; i < log.team2Drops.size(); ++i) {
            EXPECT_EQ(log.team2Drops[i].amount, 10) << "hit " << i;
            if (i == 0) continue;
            const int64_t gap = log.team2Drops[i].frame - log.team2Drops[i - 1].frame;
            EXPECT_GE(gap, 72) << "hit " << i;
            EXPECT_LE(gap, 86) << "hit " << i;
        }
        EXPECT_TRUE(log.team1Drops.empty());
        EXPECT_EQ(log.team1HP, 112);
        EXPECT_NEAR(log.result.battleSeconds, 23.0f, 1.0f);
    }
}

// Spearman (attack 12, cool-down 1.2 s, 149 hit points, halves damage from medium units, range 2.5,
// speed 3) against Cavalry (medium, 174 hit points, takes 0.2 less from small units, attack 11,
// charge 29, speed 5.5, range 2.1):
//  - the spearman hits for trunc(0.8 * 12) = 9 (its +50 % against medium units is shown, not
//    dealt): 20 hits (174 / 9 = 19.3), the last taking the 3 that are left;
//  - the cavalry hits for trunc(0.5 * 11) = 5, and charges (each step it rides within reach) for
//    trunc(0.5 * 29) = 14; on the same cool-down it lands about as many hits as the spearman, two
//    charges and about twenty hits are 128, short of 149: the spearman wins;
//  - before the first hit: closing 12 - 2.5 = 9.5 m at 3 + 5.5 m/s, with the 0.28 m and 1.08 m the
//    two lose reaching full speed (accelerations 16 and 14), takes 1.28 s; seen 0.12 s later, the
//    first thrust a step later (0.23 s);
//  - 19 gaps of at least 73 frames, 1.380 s on average: 26.22 s; one step after the last (0.23 s):
//    1.28 + 0.12 + 0.23 + 26.22 + 0.23 = 28.08, about 28.1 s (a charge that carries the cavalry past
//    and out of reach stretches one gap by a few frames).
TEST(Duel, ASpearmanBeatsACavalryInTwentyHitsInAboutTwentyEightSeconds) {
    for (uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        const DuelLog log = Duel("CharacterHumanSpearman", "CharacterHumanCavalry", seed);
        EXPECT_EQ(log.result.result, "WIN");
        ASSERT_EQ(log.team2Drops.size(), 20u);
        for (size_t i = 0; i < log.team2Drops.size(); ++i) {
            EXPECT_EQ(log.team2Drops[i].amount, i + 1 < log.team2Drops.size() ? 9 : 3) << "hit " << i;
            if (i > 0) {
                EXPECT_GE(log.team2Drops[i].frame - log.team2Drops[i - 1].frame, 73) << "hit " << i;
            }
        }
        int charges = 0;
        for (const HpDrop& drop : log.team1Drops) {
            EXPECT_TRUE(drop.amount == 5 || drop.amount == 14) << drop.amount << " at frame " << drop.frame;
            charges += drop.amount == 14;
        }
        EXPECT_GE(charges, 1);
        EXPECT_GT(log.team1HP, 0);
        EXPECT_NEAR(log.result.battleSeconds, 28.1f, 1.0f);
    }
}
