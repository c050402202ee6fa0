#pragma once
#include <glm/glm.hpp>

#include "platform/Component.h"

// Layout of a widget inside its parent's rectangle, in reference pixels (1280x720 screen).
// Anchors are fractions of the parent (0,0 bottom left, 1,1 top right); with both anchors equal the
// widget has the size sizeDelta and its pivot sits anchoredPosition away from the anchor point.
// With anchors apart, sizeDelta is added to the anchored span. Scale and rotation stay on Transform.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};

    RectTransform() { receivesUpdates_ = false; }

    // Fills the parent entirely.
    void Stretch() {
        anchorMin = {0.0f, 0.0f};
        anchorMax = {1.0f, 1.0f};
        anchoredPosition = {0.0f, 0.0f};
        sizeDelta = {0.0f, 0.0f};
    }
    // A fixed-size widget centred on the parent's centre, offset by position.
    void Centered(glm::vec2 size, glm::vec2 position = {0.0f, 0.0f}) {
        anchorMin = anchorMax = pivot = {0.5f, 0.5f};
        sizeDelta = size;
        anchoredPosition = position;
    }
};
