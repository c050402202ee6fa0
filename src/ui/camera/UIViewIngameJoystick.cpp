/*
 * Turns the place of a pointer on the background picture into a direction and moves the knob to
 * match. Whichever source holds the stick, its events end in OnDrag or OnPointerUp, which set
 * inputDirection_ and then call PlaceKnob. held_ is set for any source, and the two other flags
 * tell which; with both of them false the holder is the mouse.
 */
#include "ui/camera/UIViewIngameJoystick.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/camera/UIRectLayout.h"

bool UIViewIngameJoystick::Contains(glm::vec2 screenPoint) const {
    if (!bgImg || !bgImg->gameObject()->activeInHierarchy()) return false;
    return UIRectLayout::ScreenRect(bgImg->gameObject(), world().screenSize).Contains(screenPoint);
}

void UIViewIngameJoystick::OnDrag(glm::vec2 screenPoint) {
    if (!bgImg) return;
    const GameObject* bg = bgImg->gameObject();
    auto local = UIRectLayout::ScreenPointToLocalPoint(bg, screenPoint, world().screenSize);
    if (!local) return;
    const RectTransform* rect = bg->GetComponent<RectTransform>();
    const glm::vec2 size = UIRectLayout::ReferenceRect(bg).size;
    if (size.x <= 0 || size.y <= 0) return;
    // A point this far right of or above the pivot is ignored, and the stick keeps its last
    // direction.
    if (local->x >= size.x || local->y >= size.y) return;
    const glm::vec2 p = *local / size;
    // The sign moves the zero point from the pivot corner to the centre. On a 300 wide background
    // with pivot 0, a point 225 from the pivot gives 2 * 0.75 - 1 = 0.5; with pivot 1 the same
    // point is at -75 and gives 2 * -0.25 + 1 = 0.5.
    const float s = rect->pivot.x == 1.0f ? 1.0f : -1.0f;
    const float t = rect->pivot.y == 1.0f ? 1.0f : -1.0f;
    glm::vec3 direction(2.0f * p.x + s, 0.0f, 2.0f * p.y + t);
    // Only long vectors are shortened, so small pushes keep their strength; a corner (1, 1)
    // becomes about (0.71, 0.71).
    if (glm::length(direction) > 1.0f) direction = glm::normalize(direction);
    inputDirection_ = direction;
    PlaceKnob();
}

void UIViewIngameJoystick::OnPointerUp() {
    inputDirection_ = glm::vec3(0.0f);
    PlaceKnob();
}

void UIViewIngameJoystick::PlaceKnob() {
    if (!joyStickImg || !bgImg) return;
    RectTransform* knob = joyStickImg->gameObject()->GetComponent<RectTransform>();
    if (!knob) return;
    const glm::vec2 size = UIRectLayout::ReferenceRect(bgImg->gameObject()).size;
    knob->anchoredPosition = {inputDirection_.x * size.x / 3.0f, inputDirection_.z * size.y / 3.0f};
}

void UIViewIngameJoystick::Update() {
    if (heldByInterface_) return;
    // The finger is read first, and while it holds the stick the mouse is not read at all.
    FollowFinger();
    if (!heldByFinger_) FollowMouse();
}

void UIViewIngameJoystick::OnDisable() {
    // Without this release a stick disabled while held would keep its direction, as Update does
    // the releasing for mouse and finger.
    if (!held_) return;
    held_ = heldByFinger_ = heldByInterface_ = false;
    OnPointerUp();
}

void UIViewIngameJoystick::OnInterfacePointerDown(glm::vec2 screenPoint) {
    if (held_) return;
    held_ = heldByInterface_ = true;
    OnPointerDown(screenPoint);
}

void UIViewIngameJoystick::OnInterfaceDrag(glm::vec2 screenPoint) {
    if (heldByInterface_) OnDrag(screenPoint);
}

void UIViewIngameJoystick::OnInterfacePointerUp() {
    if (!heldByInterface_) return;
    held_ = heldByInterface_ = false;
    OnPointerUp();
}

void UIViewIngameJoystick::FollowMouse() {
    const Input& input = world().GetInput();
    const glm::vec2 point = input.mousePosition();
    if (!held_ && input.GetMouseButtonDown(0) && Contains(point)) {
        held_ = true;
        OnPointerDown(point);
    } else if (held_ && input.GetMouseButton(0)) {
        OnDrag(point);
    }
    // Tested apart from the press above, so a press and release seen in the same update still ends
    // with the stick let go.
    if (held_ && input.GetMouseButtonUp(0)) {
        held_ = false;
        OnPointerUp();
    }
}

void UIViewIngameJoystick::FollowFinger() {
    const Input& input = world().GetInput();
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (!heldByFinger_) {
            if (touch.phase == TouchPhase::Began && Contains(touch.position)) {
                held_ = heldByFinger_ = true;
                fingerId_ = touch.fingerId;
                OnPointerDown(touch.position);
                return;
            }
            continue;
        }
        // Once a finger holds the stick, the other touches are passed over by their identifier.
        if (touch.fingerId != fingerId_) continue;
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            held_ = heldByFinger_ = false;
            OnPointerUp();
        } else if (touch.phase == TouchPhase::Moved) {
            OnDrag(touch.position);
        }
        return;
    }
    if (heldByFinger_) {  // the finger is gone without an end phase
        held_ = heldByFinger_ = false;
        OnPointerUp();
    }
}
