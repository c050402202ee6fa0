#pragma once
#include "platform/Component.h"
#include "platform/ui/Color.h"

class GameObject;
class Image;
class World;

// The look of the chosen button of a row of choice buttons (camps, class tabs, unit cards, shop
// and campaign tabs). The chosen one takes no input, and a button that takes no input is drawn
// dimmed like a locked one; the mark tells the two apart: a fill in a bright colour behind the
// button's picture and label, and a light frame around its edges, shown only while the button is
// the chosen one. It lives on the button's object; the fill is the first child (drawn under the
// other children), the frame the last (drawn over them).
class SelectionMark : public Component {
public:
    static constexpr Color kFrameColor{1.0f, 0.93f, 0.62f, 1.0f};
    static constexpr float kFrameWidth = 3.0f;  // reference pixels

    Image* fill = nullptr;
    GameObject* frame = nullptr;

    SelectionMark() { receivesUpdates_ = false; }

    // Adds a hidden mark to the button's object; build it after the button's own children.
    static SelectionMark* Attach(World& world, GameObject* button, Color fillColor);
    // Shows the mark while the button is the chosen one.
    void Show(bool value);
    bool IsShown() const;
};
