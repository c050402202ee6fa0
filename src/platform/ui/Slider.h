#pragma once
#include "platform/Event.h"
#include "platform/ui/Selectable.h"

// A value between minValue and maxValue (rounded when wholeNumbers). SetValue clamps and notifies
// onValueChanged only when the value changes.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value_ = Constrain(v); }
    float normalizedValue() const;
    // The player's drag to a value: applied when the slider takes input; answers whether it was.
    bool Drag(float v);

private:
    float Constrain(float v) const;
    float value_ = 0.0f;
};
