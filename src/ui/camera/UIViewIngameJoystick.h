#pragma once
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/ui/PointerDragHandler.h"

class Image;

// The on-screen stick that pans the battle camera. The background picture's rectangle is the touch
// area; its pivot is expected at a corner (0 or 1 on each axis), so that its centre gives no
// direction and its edges a full one. InputDirection has x left-right, z down-up, y always 0, and
// is never longer than 1; the knob follows it up to a third of the background's size.
//
// The pointer events come from the interface's pointer (a press the interface takes on the
// background), from the game's mouse (left button) or from one finger, starting on the
// background: a press there is a pointer-down, moving while held a drag, the release a pointer-up.
// One source holds the stick at a time.
class UIViewIngameJoystick : public Component, public PointerDragHandler {
public:
    Image* bgImg = nullptr;
    Image* joyStickImg = nullptr;

    glm::vec3 InputDirection() const { return inputDirection_; }
    void SetInputDirection(glm::vec3 value) { inputDirection_ = value; }

    void OnPointerDown(glm::vec2 screenPoint) { OnDrag(screenPoint); }
    void OnDrag(glm::vec2 screenPoint);
    void OnPointerUp();
    // A pointer is held on the stick now.
    bool IsHeld() const { return held_; }
    // The screen point lies on the stick's background.
    bool Contains(glm::vec2 screenPoint) const;

    void Update() override;
    void OnDisable() override;

    void OnInterfacePointerDown(glm::vec2 screenPoint) override;
    void OnInterfaceDrag(glm::vec2 screenPoint) override;
    void OnInterfacePointerUp() override;

private:
    void FollowMouse();
    void FollowFinger();
    void PlaceKnob();
    glm::vec3 inputDirection_{0.0f};
    bool held_ = false;
    bool heldByFinger_ = false;
    bool heldByInterface_ = false;
    int fingerId_ = 0;
};
