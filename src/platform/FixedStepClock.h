#pragma once
#include <cstdint>

// Turns real frame times into whole game steps of a fixed length. Real seconds accumulate; each
// Advance says how many steps are now due and keeps the remainder for the next frame. At most
// maxStepsPerFrame steps are due in one frame: when the game falls further behind, the excess
// whole steps are dropped, so the game slows down instead of ever taking a longer step.
class FixedStepClock {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;  // seconds
    static constexpr int kDefaultMaxStepsPerFrame = 4;

    // step in seconds (> 0); maxStepsPerFrame >= 1.
    explicit FixedStepClock(double step = kDefaultStep, int maxStepsPerFrame = kDefaultMaxStepsPerFrame);

    // Adds one frame of realSeconds and returns the steps due now, 0..maxStepsPerFrame. A frame
    // time that is zero, negative or not finite adds nothing and returns 0.
    int Advance(double realSeconds);
    // Forgets the remainder and the count of dropped steps.
    void Reset();

    double step() const { return step_; }
    int maxStepsPerFrame() const { return maxStepsPerFrame_; }
    // Real seconds carried to the next frame, in [0, step).
    double leftover() const { return leftover_; }
    // leftover / step in [0, 1): how far the drawn frame lies past the last step, for interpolation.
    double alpha() const { return leftover_ / step_; }
    // Whole steps dropped since construction or Reset because frames came too slowly.
    uint64_t droppedSteps() const { return droppedSteps_; }

private:
    double step_;
    int maxStepsPerFrame_;
    double leftover_ = 0;
    uint64_t droppedSteps_ = 0;
};
