/*
 * Turns pointer presses, holds, releases and wheel turns into clicks, slider drags, list picks and
 * scrolling, judged against a draw list the caller passes in. The pressed widget, dragged slider,
 * open list, edited field and drag handler are raw pointers kept between calls, so the press, hold
 * and release calls begin with Forget, which clears those the list no longer contains. A press
 * records what lies under the pointer, and the release clicks only if it finds the same widget
 * there.
 */
#include "platform/desktop/UIInteraction.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerDragHandler.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {
// Compares addresses without reading the widget, so a pointer kept from an earlier frame can be
// checked before anything dereferences it.
bool Drawn(const UIDrawList& list, const Selectable* widget) {
    if (!widget) return false;
    for (const UIDrawItem& item : list.items)
        if (item.selectable == widget) return true;
    return false;
}

// A widget that takes no input gives null instead of letting the press through to a widget beneath
// it.
Selectable* WidgetAt(const UIDrawList& list, glm::vec2 p) {
    const UIDrawItem* hit = list.HitTest(p);
    return hit && hit->interactable ? hit->selectable : nullptr;
}

const UIDrawItem* WidgetItem(const UIDrawList& list, const Selectable* widget) {
    return widget ? list.ItemOf(widget->gameObject()) : nullptr;
}

// The drag handler of the item's object or of the nearest object above it that has one.
std::pair<PointerDragHandler*, const GameObject*> HandlerOf(const UIDrawItem* item) {
    for (const GameObject* o = item ? item->object : nullptr; o; o = o->parentObject())
        for (const auto& component : o->components())
            if (auto* handler = dynamic_cast<PointerDragHandler*>(component.get()); handler && component->isActiveAndEnabled())
                return {handler, o};
    return {nullptr, nullptr};
}
}  // namespace

void UIInteraction::Forget(const UIDrawList& list) {
    if (!Drawn(list, pressed_)) pressed_ = nullptr;
    if (!Drawn(list, dragging_)) dragging_ = nullptr;
    if (!Drawn(list, openDropdown_)) openDropdown_ = nullptr;
    if (!Drawn(list, editing_)) editing_ = nullptr;
    if (handler_ && !list.ItemOf(handlerObject_)) handler_ = nullptr, handlerObject_ = nullptr;
}

bool UIInteraction::PointerOverUI(const UIDrawList& list, glm::vec2 p) const { return openDropdown_ || list.HitTest(p) != nullptr; }

const Selectable* UIInteraction::Hovered(const UIDrawList& list, glm::vec2 p) const { return WidgetAt(list, p); }

bool UIInteraction::PointerDown(const UIDrawList& list, glm::vec2 p) {
    Forget(list);
    if (openDropdown_) {
        // The pick reads openDropdown_, so it has to come before the pointer is cleared. pressed_
        // is null while a list is open, so the release of this press clicks nothing.
        PickDropdownEntry(list, p);
        openDropdown_ = nullptr;
        return true;
    }
    pressed_ = WidgetAt(list, p);
    const UIDrawItem* hit = list.HitTest(p);
    // A handler follows presses on its widgets too (a card dragged off its button); the button
    // still clicks when the press is released over it.
    std::tie(handler_, handlerObject_) = HandlerOf(hit);
    if (handler_) handler_->OnInterfacePointerDown(p);
    if (auto* slider = dynamic_cast<Slider*>(pressed_)) {
        dragging_ = slider;
        DragSlider(list, p);
    }
    return hit != nullptr;
}

void UIInteraction::PointerHeld(const UIDrawList& list, glm::vec2 p) {
    Forget(list);
    if (dragging_) DragSlider(list, p);
    if (handler_) handler_->OnInterfaceDrag(p);
}

bool UIInteraction::PointerUp(const UIDrawList& list, glm::vec2 p) {
    Forget(list);
    Selectable* released = WidgetAt(list, p);
    Selectable* pressed = pressed_;
    // Cleared before the handler and the click run, so code they call finds no press or drag in
    // progress.
    pressed_ = nullptr;
    dragging_ = nullptr;
    if (PointerDragHandler* handler = handler_) {
        handler_ = nullptr;
        handlerObject_ = nullptr;
        handler->OnInterfacePointerUp();
    }
    if (!pressed || released != pressed) return list.HitTest(p) != nullptr;
    if (auto* button = dynamic_cast<Button*>(pressed)) {
        button->Click();
    } else if (auto* toggle = dynamic_cast<Toggle*>(pressed)) {
        toggle->Click();
    } else if (auto* dropdown = dynamic_cast<Dropdown*>(pressed)) {
        if (!dropdown->options.empty()) openDropdown_ = dropdown;
    } else if (auto* field = dynamic_cast<InputField*>(pressed)) {
        editing_ = field;
    }
    return true;
}

bool UIInteraction::Wheel(const UIDrawList& list, glm::vec2 p, float notches) {
    const UIDrawItem* hit = list.HitTest(p);
    if (!hit) return false;
    // The nearest scroll view that takes input moves; one that does not is passed over for an
    // outer one. Two notches change a vertical position from 0.5 to 0.7, a horizontal one from 0.5
    // to 0.3.
    for (const GameObject* o = hit->object; o; o = o->parentObject()) {
        auto* scroll = o->GetComponent<ScrollView>();
        if (!scroll || !scroll->IsInteractable()) continue;
        glm::vec2 at = scroll->normalizedPosition();
        if (scroll->vertical)
            at.y += notches * kWheelStep;
        else
            at.x -= notches * kWheelStep;
        scroll->SetNormalizedPosition(at);
        return true;
    }
    return true;  // over the interface: the battlefield does not zoom
}

void UIInteraction::DragSlider(const UIDrawList& list, glm::vec2 p) {
    const UIDrawItem* item = WidgetItem(list, dragging_);
    // A rectangle without width would divide by zero below. With edges at 200 and 600, a pointer
    // at 300 gives t = 0.25, which is 2.5 on a range of 0 to 10.
    if (!item || item->max.x <= item->min.x) return;
    const float t = std::clamp((p.x - item->min.x) / (item->max.x - item->min.x), 0.0f, 1.0f);
    dragging_->Drag(dragging_->minValue + (dragging_->maxValue - dragging_->minValue) * t);
}

std::vector<UIInteraction::Entry> UIInteraction::DropdownEntries(const UIDrawList& list) const {
    std::vector<Entry> entries;
    const UIDrawItem* item = WidgetItem(list, openDropdown_);
    if (!item) return entries;
    const float height = item->max.y - item->min.y;
    const float count = float(openDropdown_->options.size());
    // The whole list goes above when its last entry would cross the bottom edge. For a drop-down
    // from y 100 to 140 with three options, 100 - 120 is negative, so the entries start at 140,
    // 180 and 220, the first one next to the drop-down.
    const bool below = item->min.y - height * count >= 0.0f;
    for (size_t i = 0; i < openDropdown_->options.size(); ++i) {
        const float step = height * float(i + 1);
        glm::vec2 lo = below ? glm::vec2(item->min.x, item->min.y - step) : glm::vec2(item->min.x, item->max.y + step - height);
        entries.push_back({lo, lo + glm::vec2(item->max.x - item->min.x, height), int(i)});
    }
    return entries;
}

bool UIInteraction::PickDropdownEntry(const UIDrawList& list, glm::vec2 p) {
    for (const Entry& e : DropdownEntries(list))
        if (p.x >= e.min.x && p.x <= e.max.x && p.y >= e.min.y && p.y <= e.max.y) return openDropdown_->Select(e.index);
    return false;
}

void UIInteraction::FinishEditing(const std::string& text, bool apply) {
    InputField* field = editing_;
    // Cleared first, so code run by Enter already sees the edit as ended.
    editing_ = nullptr;
    if (field && apply) field->Enter(text);
}
