/*
 * Rectangles are resolved from the root down: ReferenceRect first gets the parent's rectangle,
 * then places the object's anchors inside it. The other two functions build on that result, one
 * scaling it to screen pixels, the other scaling a screen point back to reference pixels.
 */
#include "ui/camera/UIRectLayout.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

UIRectLayout::Rect UIRectLayout::ReferenceRect(const GameObject* object) {
    if (!object) return Rect{{0.0f, 0.0f}, kReferenceSize, kReferenceSize * 0.5f};
    Rect parent = ReferenceRect(object->parentObject());
    const RectTransform* rect = object->GetComponent<RectTransform>();
    if (!rect) return parent;
    const glm::vec2 anchorLow = parent.min + parent.size * rect->anchorMin;
    const glm::vec2 anchorHigh = parent.min + parent.size * rect->anchorMax;
    Rect r;
    r.size = (anchorHigh - anchorLow) + rect->sizeDelta;
    // The pivot is fixed first and min follows from it. On a 1280 wide parent starting at 0, with
    // both anchors 0, sizeDelta 200, pivot 0.5 and anchoredPosition 100, the pivot lands at 100
    // and min at 0.
    r.pivot = anchorLow + (anchorHigh - anchorLow) * rect->pivot + rect->anchoredPosition;
    r.min = r.pivot - r.size * rect->pivot;
    return r;
}

UIRectLayout::Rect UIRectLayout::ScreenRect(const GameObject* object, glm::vec2 screenSize) {
    const Rect r = ReferenceRect(object);
    const glm::vec2 scale = screenSize / kReferenceSize;
    return Rect{r.min * scale, r.size * scale, r.pivot * scale};
}

std::optional<glm::vec2> UIRectLayout::ScreenPointToLocalPoint(const GameObject* object, glm::vec2 screenPoint, glm::vec2 screenSize) {
    if (!object || !object->GetComponent<RectTransform>() || screenSize.x <= 0 || screenSize.y <= 0) return std::nullopt;
    const glm::vec2 reference = screenPoint * (kReferenceSize / screenSize);
    return reference - ReferenceRect(object).pivot;
}
