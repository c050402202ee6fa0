#pragma once
#include <glm/glm.hpp>

#include "platform/Component.h"

// Places the children of its object in rows of `columns` cells from the top left, in sibling
// order, and makes its own RectTransform tall enough for all rows (the content of a scroll view).
// Children keep their size and anchoring; only their anchors, pivot and position are set. Call
// Arrange after adding or removing children.
class UIGridLayout : public Component {
public:
    glm::vec2 cellSize{200.0f, 100.0f};  // reference pixels
    glm::vec2 spacing{10.0f, 10.0f};
    glm::vec2 padding{10.0f, 10.0f};  // left and top margin
    int columns = 1;

    UIGridLayout() { receivesUpdates_ = false; }

    void Arrange();
    // Where the cell of that index lies: the offset of its top left corner from the top left.
    glm::vec2 CellPosition(int index) const;
};
