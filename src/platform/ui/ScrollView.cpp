/*
 * Moves only the axes that scroll, and stays silent when clamping leaves the position as it was.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

void ScrollView::SetNormalizedPosition(glm::vec2 p) {
    glm::vec2 next = position_;
    if (horizontal) next.x = std::clamp(p.x, 0.0f, 1.0f);
    if (vertical) next.y = std::clamp(p.y, 0.0f, 1.0f);
    if (next == position_) return;
    position_ = next;
    onValueChanged.Invoke(position_);
}
