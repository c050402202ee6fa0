#include "platform/FixedStepClock.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {
// Real seconds (one microsecond) by which a sum may fall short of a whole step and still count as
// one: frame times that add up to a whole number of steps (2 x 1/120 s, 12 x 1/144 s) must not lose
// a step to rounding, also when the step is a float (1/60 as a float is 9e-10 s longer).
constexpr double kTolerance = 1e-6;
// More dropped steps than this in one frame are counted as this many (a clock jump, not a stall).
constexpr double kMostDroppedInAFrame = 1e12;
}  // namespace

FixedStepClock::FixedStepClock(double step, int maxStepsPerFrame) : step_(step), maxStepsPerFrame_(maxStepsPerFrame) {
    assert(step > 0 && maxStepsPerFrame >= 1);
}

int FixedStepClock::Advance(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds <= 0) return 0;
    const double total = leftover_ + realSeconds;
    const double due = std::floor((total + kTolerance) / step_);
    const double taken = std::min(due, double(maxStepsPerFrame_));
    if (due > taken) {
        droppedSteps_ += uint64_t(std::min(due - taken, kMostDroppedInAFrame));
        leftover_ = std::fmod(total, step_);  // the fraction of a step survives a stall
        if (leftover_ > step_ - kTolerance) leftover_ = 0;
    } else {
        leftover_ = total - taken * step_;
    }
    leftover_ = std::clamp(leftover_, 0.0, std::nextafter(step_, 0.0));
    return int(taken);
}

void FixedStepClock::Reset() {
    leftover_ = 0;
    droppedSteps_ = 0;
}
