#pragma once
#include "platform/Component.h"
#include "platform/ui/Color.h"

class Image;
class Toggle;

// Colours a switch's picture by its state in every frame: onColor while the toggle is on, offColor
// while it is off, so that a switch that is off never looks like one that is on (the state may be
// set without notice, as the options popup does when it opens).
class SwitchLook : public Component {
public:
    Toggle* toggle = nullptr;
    Image* image = nullptr;
    Color onColor = Colors::kWhite;
    Color offColor = Colors::kBlack;

    SwitchLook() { receivesLateUpdate_ = true; }

    void Apply();
    void LateUpdate() override { Apply(); }
};
