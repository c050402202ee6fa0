/*
 * Feeds lists of real frame times to a FixedStepClock and checks how many fixed steps each
 * Advance() reports, what part of a step alpha() keeps and how many steps are dropped. A clock
 * carries its remainder from one call to the next, so each case starts with a new one and the
 * order of its frames matters. Table cases cover stalls and unusable times, integer arithmetic
 * predicts steady frame rates, and random frames check that no time gets lost.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/FixedStepClock.h"

namespace {
constexpr double kStep = 1.0 / 60.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FrameCase {
    std::string name;
    std::vector<double> frames;  // real seconds of each frame
    std::vector<int> steps;      // steps due after each frame
    // A negative value skips the exact comparison; the range check from 0 up to but not including
    // 1 still applies.
    double alpha;                // after the last frame
    uint64_t dropped;
};

std::vector<int> StepsOf(FixedStepClock& clock, const std::vector<double>& frames) {
    std::vector<int> steps;
    for (double f : frames) steps.push_back(clock.Advance(f));
    return steps;
}
}  // namespace

TEST(FixedStepClock, FramesBecomeWholeStepsWithTheRemainderCarried) {
    // Half a second is 30 steps: the cap of four runs 4 and drops 26. Four frames at 144 Hz are 4
    // * 60 / 144 = 1.667 steps, so one runs and 0.667 stays in alpha.
    const std::vector<FrameCase> cases = {
        {"30 Hz: two steps a frame", std::vector<double>(6, 1.0 / 30), {2, 2, 2, 2, 2, 2}, 0.0, 0},
        {"60 Hz: one step a frame", std::vector<double>(5, 1.0 / 60), {1, 1, 1, 1, 1}, 0.0, 0},
        {"120 Hz: every other frame", std::vector<double>(4, 1.0 / 120), {0, 1, 0, 1}, 0.0, 0},
        {"144 Hz: five steps in twelve frames", std::vector<double>(12, 1.0 / 144), {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}, 0.0, 0},
        {"144 Hz: the fraction is kept", std::vector<double>(4, 1.0 / 144), {0, 0, 1, 0}, 4.0 * 60 / 144 - 1.0, 0},
        {"a half-second stall runs four steps and drops the rest", {0.5, kStep}, {4, 1}, 0.0, 26},
        {"a stall keeps its fraction of a step", {0.5 + 0.25 * kStep}, {4}, 0.25, 26},
        {"four steps are due without dropping", {4 * kStep}, {4}, 0.0, 0},
        {"frame times that are no time add nothing", {0.0, -kStep, kNaN, kInf, -kInf, kStep}, {0, 0, 0, 0, 0, 1}, 0.0, 0},
        {"a bad frame keeps the remainder", {0.5 * kStep, kNaN, 0.0, -1.0, 0.5 * kStep}, {0, 0, 0, 0, 1}, 0.0, 0},
        {"an absurd frame is capped too", {1e300}, {4}, -1.0 /* any */, 1000000000000},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        FixedStepClock clock;
        EXPECT_EQ(StepsOf(clock, c.frames), c.steps);
        if (c.alpha >= 0) {
            EXPECT_NEAR(clock.alpha(), c.alpha, 1e-9);
        }
        EXPECT_GE(clock.alpha(), 0.0);
        // An alpha of 1 would mean a whole step that was due but not reported.
        EXPECT_LT(clock.alpha(), 1.0);
        EXPECT_EQ(clock.droppedSteps(), c.dropped);
    }
}

TEST(FixedStepClock, TenSecondsAtCommonRatesAreSixHundredStepsOnTheRightFrames) {
    // A world's step is a float: 1/60 rounded up by 9e-10 s must not cost a step either.
    const std::pair<const char*, double> steps[] = {{"double", kStep}, {"float", double(1.0f / 60.0f)}};
    for (const auto& [kind, step] : steps)
        for (int hz : {24, 30, 50, 59, 60, 75, 90, 120, 144, 165, 240, 360}) {
            SCOPED_TRACE(std::to_string(hz) + " Hz, step 1/60 as a " + kind);
            FixedStepClock clock(step);
            long total = 0;
            for (long frame = 1; frame <= 10L * hz; ++frame) {
                // Frame n ends at n/hz seconds: the steps due by then are floor(n * 60 / hz).
                const int due = clock.Advance(1.0 / hz);
                // Integer division gives the exact floors: at 144 Hz, frame 3 has 180 / 144 = 1
                // and frame 2 has 120 / 144 = 0, so one step is due.
                ASSERT_EQ(due, frame * 60 / hz - (frame - 1) * 60 / hz) << "frame " << frame;
                ASSERT_NEAR(clock.alpha(), double(frame * 60 % hz) / hz, 1e-5) << "frame " << frame;
                total += due;
            }
            EXPECT_EQ(total, 600);
        }
}

TEST(FixedStepClock, JitteredFramesLoseNoTimeBelowTheCap) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> frameTime(1.0 / 200, 1.0 / 20);
    FixedStepClock clock;
    double elapsed = 0;
    long total = 0;
    for (int i = 0; i < 5000; ++i) {
        const double f = frameTime(random);
        elapsed += f;
        const int due = clock.Advance(f);
        ASSERT_GE(due, 0);
        // The remainder carried in is below one step, so the sum stays below four.
        ASSERT_LE(due, 3);  // 1/20 s is three steps: the cap is never reached
        total += due;
        // With nothing dropped, the steps run plus the remainder must add up to the time fed in.
        ASSERT_NEAR(total * kStep + clock.leftover(), elapsed, 1e-5);  // rounding, never a step
        ASSERT_GE(clock.alpha(), 0.0);
        ASSERT_LT(clock.alpha(), 1.0);
    }
    EXPECT_EQ(clock.droppedSteps(), 0u);
}

TEST(FixedStepClock, StepAndCapAreChosenAndResetForgetsTheRemainder) {
    FixedStepClock clock(0.1, 2);
    EXPECT_EQ(clock.step(), 0.1);
    EXPECT_EQ(clock.maxStepsPerFrame(), 2);
    // 0.35 s holds three steps of 0.1 s: the cap runs two, one is dropped and 0.05 s is carried.
    EXPECT_EQ(clock.Advance(0.35), 2);
    EXPECT_EQ(clock.droppedSteps(), 1u);
    EXPECT_NEAR(clock.leftover(), 0.05, 1e-12);
    EXPECT_NEAR(clock.alpha(), 0.5, 1e-9);
    clock.Reset();
    EXPECT_EQ(clock.leftover(), 0.0);
    EXPECT_EQ(clock.droppedSteps(), 0u);
    // Had the old 0.05 s survived Reset(), this frame would reach 0.11 s and give a step already.
    EXPECT_EQ(clock.Advance(0.06), 0);
    EXPECT_EQ(clock.Advance(0.06), 1);
}
