#pragma once
#include "platform/Component.h"

class GameObject;
class Image;
class Text;
class World;

// A battle in which neither side has a unit left goes on until the player gives up. While that
// lasts, a message in the HUD says so and the glow behind the Give up button pulses, so that the
// battle never looks hung. Not an alert: the battle stays in view and nothing waits for an answer.
class HudNoUnitsNotice : public Component {
public:
    static constexpr const char* kMessageKey = "UI.Message.no_units_give_up";
    static constexpr float kPulseSeconds = 1.2f;  // real seconds of one pulse of the glow
    static constexpr float kLeastGlow = 0.25f;    // the glow's alpha at the low point of a pulse

    GameObject* panel = nullptr;
    Text* messageText = nullptr;
    Image* surrenderGlow = nullptr;  // lies under the Give up button, a little larger

    bool IsShowing() const { return showing_; }
    // True while no unit of either team still stands (a dying unit still stands until it is dead).
    static bool NeitherSideHasAUnit(World& world);

    void Update() override;

private:
    void Show(bool value);
    bool showing_ = false;
};
