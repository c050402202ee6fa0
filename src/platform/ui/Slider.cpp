/*
 * Drag goes through SetValue, which stores the constrained value before it notifies, so listeners
 * already read the new one.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

float Slider::Constrain(float v) const {
    // std::clamp needs lo <= hi, so reversed limits are put in order first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    float constrained = Constrain(v);
    if (constrained == value_) return;
    value_ = constrained;
    onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below.
    if (maxValue == minValue) return 0.0f;
    // Reversed limits work too: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

bool Slider::Drag(float v) {
    if (!IsInteractable()) return false;
    SetValue(v);
    return true;
}
