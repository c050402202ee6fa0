/*
 * Numbers the children in order, turns each number into a column and row offset, and derives the
 * object's own height from the final count.
 */
#include "ui/UIGridLayout.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

glm::vec2 UIGridLayout::CellPosition(int index) const {
    const int perRow = std::max(1, columns);
    const int column = index % perRow;
    const int row = index / perRow;
    // y is negative because rows run downward: with the default sizes and 2 columns, index 3 is
    // column 1, row 1, at (220, -120).
    return {padding.x + float(column) * (cellSize.x + spacing.x), -(padding.y + float(row) * (cellSize.y + spacing.y))};
}

void UIGridLayout::Arrange() {
    int index = 0;
    for (Transform* child : gameObject()->transform.children()) {
        GameObject* object = child->gameObject();
        // A skipped child does not advance index, so it leaves no gap.
        if (object->destroyed() || !object->activeSelf()) continue;
        auto* rect = object->GetComponent<RectTransform>();
        if (!rect) continue;
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 1.0f};
        rect->anchoredPosition = CellPosition(index++);
    }
    if (auto* own = gameObject()->GetComponent<RectTransform>()) {
        const int perRow = std::max(1, columns);
        // Rounds up: 5 children in 2 columns take 3 rows, and the default sizes give a height of
        // 20 + 300 + 20 = 340.
        const int rows = (index + perRow - 1) / perRow;
        own->sizeDelta.y = rows == 0 ? 0.0f : 2.0f * padding.y + float(rows) * cellSize.y + float(rows - 1) * spacing.y;
    }
}
