#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/desktop/UIDrawList.h"

class Dropdown;
class GameObject;
class InputField;
class PointerDragHandler;
class Selectable;
class Slider;

// The pointer's dealings with the drawn interface, given the last frame's draw list. A press and
// a release over the same button or toggle click it; a press on a slider drags it until release;
// a release on a drop-down opens its list (the next press picks an entry or closes it); a release
// on an input field starts editing it, finished by FinishEditing. A press on an object with a
// PointerDragHandler (or under one) hands that handler the press, the held pointer and the
// release, whether or not the press is also a button's. The wheel scrolls the scroll view under the pointer. Widgets that left the
// interface are forgotten. Positions are screen pixels with the origin at the bottom left.
class UIInteraction {
public:
    static constexpr float kWheelStep = 0.1f;  // normalized scroll per wheel notch

    // Each returns true when the interface took the event (the game does not see it).
    bool PointerDown(const UIDrawList& list, glm::vec2 p);
    bool PointerUp(const UIDrawList& list, glm::vec2 p);
    void PointerHeld(const UIDrawList& list, glm::vec2 p);  // every frame while the button is down
    bool Wheel(const UIDrawList& list, glm::vec2 p, float notches);
    // Whether the pointer is over something that stops it (or an open list).
    bool PointerOverUI(const UIDrawList& list, glm::vec2 p) const;

    // Drops widgets that are no longer drawn; call once per new list.
    void Forget(const UIDrawList& list);

    // ---- state for drawing
    const Selectable* Hovered(const UIDrawList& list, glm::vec2 p) const;
    const Selectable* pressed() const { return pressed_; }
    Dropdown* openDropdown() const { return openDropdown_; }
    InputField* editing() const { return editing_; }
    PointerDragHandler* dragHandler() const { return handler_; }

    // The open list's entries, one rectangle per option, below the drop-down (above it when there
    // is no room below).
    struct Entry {
        glm::vec2 min, max;
        int index;
    };
    std::vector<Entry> DropdownEntries(const UIDrawList& list) const;

    // Ends the edit: apply enters the text (with the field's limit), otherwise it is dropped.
    void FinishEditing(const std::string& text, bool apply);

private:
    void DragSlider(const UIDrawList& list, glm::vec2 p);
    bool PickDropdownEntry(const UIDrawList& list, glm::vec2 p);

    Selectable* pressed_ = nullptr;
    Slider* dragging_ = nullptr;
    Dropdown* openDropdown_ = nullptr;
    InputField* editing_ = nullptr;
    PointerDragHandler* handler_ = nullptr;
    const GameObject* handlerObject_ = nullptr;  // the handler's object, to forget it once not drawn
};
