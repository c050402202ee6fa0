/*
 * Builds a fill and a frame of four thin images under a button once, and afterwards only switches
 * their objects on and off. Attach creates both parts and hides them; Show and IsShown reach them
 * through the stored pointers and accept null ones.
 */
#include "ui/SelectionMark.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {
GameObject* Edge(World& world, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size) {
    GameObject* o = world.CreateObject("Edge", parent);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    // The midpoint of the anchors keeps an edge inside the button: the top one, anchored (0,1) to
    // (1,1), gets pivot (0.5,1) and so extends downward.
    rect->pivot = (anchorMin + anchorMax) * 0.5f;
    rect->sizeDelta = size;
    o->AddComponent<Image>("", SelectionMark::kFrameColor);
    return o;
}
}  // namespace

SelectionMark* SelectionMark::Attach(World& world, GameObject* button, Color fillColor) {
    auto* mark = button->AddComponent<SelectionMark>();
    GameObject* fillObject = world.CreateObject("Selected Fill", button);
    fillObject->AddComponent<RectTransform>()->Stretch();
    mark->fill = fillObject->AddComponent<Image>("", fillColor);
    fillObject->transform.SetSiblingIndex(0);
    mark->frame = world.CreateObject("Selected Frame", button);
    mark->frame->AddComponent<RectTransform>()->Stretch();
    const float w = kFrameWidth;
    Edge(world, mark->frame, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, w});
    Edge(world, mark->frame, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, w});
    Edge(world, mark->frame, {0.0f, 0.0f}, {0.0f, 1.0f}, {w, 0.0f});
    Edge(world, mark->frame, {1.0f, 0.0f}, {1.0f, 1.0f}, {w, 0.0f});
    mark->Show(false);
    return mark;
}

void SelectionMark::Show(bool value) {
    if (fill) fill->gameObject()->SetActive(value);
    if (frame) frame->SetActive(value);
}

// Asking the fill is enough because Show switches both parts together. activeSelf ignores the
// parents, so a mark on an inactive button can still count as shown.
bool SelectionMark::IsShown() const { return fill && fill->gameObject()->activeSelf(); }
