/*
 * Flattens the world's active canvases into a list of items in screen pixels, in drawing order.
 * Build sorts the canvases and walks each tree; every object gets a Frame from its parent's, adds
 * its own items and hands the Frame to its children. Layout stays in reference pixels, while the
 * Frame's offset and scale carry the way to the screen. Later items lie on top, so HitTest
 * searches from the back.
 */
#include "platform/desktop/UIDrawList.h"

#include <algorithm>
#include <typeinfo>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

// Where an object's reference rectangle lands: screen = offset + scale * reference.
struct UIDrawList::Frame {
    glm::vec2 rectMin{0.0f}, rectMax{UIDrawList::kReferenceSize};  // the object's rectangle, reference pixels
    // Layout never changes with an object's scale; only this mapping does, and it builds up from
    // parent to child.
    glm::vec2 offset{0.0f}, scale{1.0f};
    // Screen pixels, unlike the rectangle; the huge defaults mean no clipping.
    glm::vec2 clipMin{-1e9f}, clipMax{1e9f};
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    Selectable* selectable = nullptr;  // the nearest widget at or above the object
    glm::vec2 ToScreen(glm::vec2 reference) const { return offset + scale * reference; }
};

namespace {
// The object's Canvas (the exact class: this runs over every object each frame), or null.
const Canvas* CanvasOn(const GameObject* object) {
    for (const auto& c : object->components()) {
        const Component& component = *c;
        if (typeid(component) == typeid(Canvas)) return static_cast<const Canvas*>(c.get());
    }
    return nullptr;
}

// Lays out `object` inside the parent frame's rectangle (or keeps it when it has no RectTransform)
// and applies its group, widget and scale.
UIDrawList::Frame FrameOf(const GameObject* object, const UIDrawList::Frame& parent) {
    UIDrawList::Frame f = parent;
    // An object without a RectTransform scales about the centre of the rectangle it inherits.
    glm::vec2 pivotPoint = (parent.rectMin + parent.rectMax) * 0.5f;
    if (const RectTransform* rt = object->GetComponent<RectTransform>()) {
        const glm::vec2 parentSize = parent.rectMax - parent.rectMin;
        // In a parent spanning 0 to 100, anchors at 0.5, sizeDelta 40, pivot 0.5 and
        // anchoredPosition 10 put the pivot at 60 and the rectangle at 40 to 80. Anchors 0 and 1
        // with sizeDelta -20 stretch instead, from 10 to 90.
        const glm::vec2 anchorLow = parent.rectMin + parentSize * rt->anchorMin;
        const glm::vec2 anchorHigh = parent.rectMin + parentSize * rt->anchorMax;
        const glm::vec2 size = (anchorHigh - anchorLow) + rt->sizeDelta;
        pivotPoint = anchorLow + (anchorHigh - anchorLow) * rt->pivot + rt->anchoredPosition;
        f.rectMin = pivotPoint - size * rt->pivot;
        f.rectMax = f.rectMin + size;
    }
    const glm::vec2 localScale(object->transform.localScale);
    if (localScale != glm::vec2(1.0f)) {
        // Chosen so that the pivot stays where it is on screen: with parent offset 0 and scale 1,
        // a pivot at 60 and local scale 0.5 give offset 30, and 30 + 0.5 * 60 is 60 again.
        f.offset = parent.offset + parent.scale * pivotPoint * (1.0f - localScale);
        f.scale = parent.scale * localScale;
    }
    if (const CanvasGroup* group = object->GetComponent<CanvasGroup>(); group && group->enabled()) {
        // Alpha multiplies down the tree, and a flag switched off by one group cannot be switched
        // on again by a group below it.
        f.alpha *= group->alpha;
        f.interactable = f.interactable && group->interactable;
        f.blocksRaycasts = f.blocksRaycasts && group->blocksRaycasts;
    }
    // Children without an enabled widget of their own keep the parent's, so a label inside a
    // button leads to the button.
    if (Selectable* own = object->GetComponent<Selectable>(); own && own->enabled()) f.selectable = own;
    return f;
}

// The frame of an object found by walking down from its root (used for canvases nested in others).
UIDrawList::Frame FrameFromRoot(const GameObject* object, const UIDrawList::Frame& screen) {
    // The recursion ends above the root with the screen's frame; parents are then laid out before
    // their children, so a nested canvas inherits their scale, alpha and widget.
    if (!object) return screen;
    return FrameOf(object, FrameFromRoot(object->parentObject(), screen));
}

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
}  // namespace

UIDrawList UIDrawList::Build(const World& world, glm::vec2 screenSize) {
    UIDrawList list;
    // Each axis is scaled on its own, so the reference rectangle fills the screen whatever its
    // aspect ratio.
    list.screenScale_ = screenSize / kReferenceSize;
    std::vector<const Canvas*> canvases;
    for (const auto& o : world.Objects()) {
        if (!o || !o->activeInHierarchy()) continue;
        const Canvas* canvas = CanvasOn(o.get());
        if (canvas && Canvas::IsShownInHierarchy(o.get())) canvases.push_back(canvas);
    }
    // Lower orders come first and end up underneath; the stable sort leaves canvases of equal
    // order as they stand in the world.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    Frame screen;
    screen.scale = list.screenScale_;
    for (const Canvas* canvas : canvases) {
        const GameObject* root = canvas->gameObject();
        // The frame passed is that of the canvas's parent, since AddObject lays out the canvas
        // object itself. The flag keeps it from being skipped as a nested canvas.
        list.AddObject(root, FrameFromRoot(root->parentObject(), screen), true);
    }
    return list;
}

void UIDrawList::AddObject(const GameObject* object, const Frame& parent, bool isCanvasRoot) {
    if (!object->activeInHierarchy()) return;
    if (!isCanvasRoot && object->GetComponent<Canvas>()) return;  // drawn in its own turn
    const Frame frame = FrameOf(object, parent);
    AddComponents(object, frame);
    AddChildren(object, frame);
}

// The order of the blocks is the drawing order within one object: image, then widget, then text on
// top.
void UIDrawList::AddComponents(const GameObject* object, const Frame& f) {
    UIDrawItem base;
    base.object = object;
    base.min = f.ToScreen(f.rectMin);
    base.max = f.ToScreen(f.rectMax);
    base.clipMin = f.clipMin;
    base.clipMax = f.clipMax;
    base.selectable = f.selectable;
    // Needs a widget at or above the object, no blocking group on the way down, and the widget's
    // own consent.
    base.interactable = f.selectable && f.interactable && f.selectable->IsInteractable();

    if (const Image* image = object->GetComponent<Image>(); image && image->enabled()) {
        UIDrawItem item = base;
        item.kind = UIDrawItem::Kind::Image;
        item.sprite = image->sprite;
        item.color = Faded(image->color, f.alpha);
        // An image faded to almost nothing lets clicks through to what lies beneath.
        item.raycastTarget = f.blocksRaycasts && item.color.a > 0.01f;
        items.push_back(item);
    }
    if (const Selectable* widget = object->GetComponent<Selectable>(); widget && widget->enabled() && widget == f.selectable) {
        UIDrawItem item = base;
        item.color = Faded(Colors::kWhite, f.alpha);
        item.raycastTarget = f.blocksRaycasts;
        // Font sizes follow the vertical scale, so they shrink and grow with the height of the
        // screen.
        item.fontPixels = 24.0f * f.scale.y;
        bool drawn = true;
        if (auto* toggle = dynamic_cast<const Toggle*>(widget)) {
            item.kind = UIDrawItem::Kind::Toggle;
            item.isOn = toggle->isOn();
        } else if (auto* slider = dynamic_cast<const Slider*>(widget)) {
            item.kind = UIDrawItem::Kind::Slider;
            item.fraction = slider->normalizedValue();
        } else if (auto* dropdown = dynamic_cast<const Dropdown*>(widget)) {
            item.kind = UIDrawItem::Kind::Dropdown;
            item.text = dropdown->captionText;
        } else if (auto* field = dynamic_cast<const InputField*>(widget)) {
            item.kind = UIDrawItem::Kind::InputField;
            item.placeholder = field->text().empty();
            item.text = item.placeholder ? field->placeholder : field->text();
            // The placeholder stays readable; only typed text is masked.
            if (field->isPassword && !item.placeholder) {
                size_t characters = 0;
                // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a
                // two-byte letter such as é yields one star rather than two.
                for (unsigned char c : field->text()) characters += (c & 0xC0) != 0x80;
                item.text.clear();
                for (size_t i = 0; i < characters; ++i) item.text += "*";
            }
            item.alignment = TextAlignment::Left;
        } else {
            drawn = false;  // buttons and scroll views look like their images
            // A widget without an Image would otherwise have no item of its own for HitTest to
            // find.
            if (item.raycastTarget && !object->GetComponent<Image>()) {
                item.kind = UIDrawItem::Kind::Image;  // an invisible hit area
                item.color = Colors::kClear;
                drawn = true;
            }
        }
        if (drawn) items.push_back(item);
    }
    if (const Text* text = object->GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
        UIDrawItem item = base;
        item.kind = UIDrawItem::Kind::Text;
        item.text = text->text;
        item.color = Faded(text->color, f.alpha);
        item.fontPixels = float(text->fontSize) * f.scale.y;
        item.alignment = text->alignment;
        items.push_back(item);
    }
}

void UIDrawList::AddChildren(const GameObject* object, const Frame& frame) {
    const ScrollView* scroll = object->GetComponent<ScrollView>();
    // Without active content the view acts as a plain parent: its children keep their own layout
    // and are not clipped to it.
    if (!scroll || !scroll->content || !scroll->content->activeInHierarchy()) {
        for (const Transform* child : object->transform.children()) AddObject(child->gameObject(), frame, false);
        return;
    }
    // The view clips everything inside it.
    Frame clipped = frame;
    // Intersected with the clip already in force, so a view inside another cannot show more than
    // the outer one.
    clipped.clipMin = glm::max(frame.clipMin, frame.ToScreen(frame.rectMin));
    clipped.clipMax = glm::min(frame.clipMax, frame.ToScreen(frame.rectMax));
    for (const Transform* child : object->transform.children()) {
        const GameObject* o = child->gameObject();
        // Other children are clipped to the view but do not scroll.
        if (o != scroll->content) {
            AddObject(o, clipped, false);
            continue;
        }
        // The content fills the view; its entries are stacked from the top (or the left) and scrolled.
        Frame content = FrameOf(o, clipped);
        // Only the group, widget and scale from the content's frame are kept; its own rectangle
        // gives way to the view's.
        content.rectMin = frame.rectMin;
        content.rectMax = frame.rectMax;
        AddComponents(o, content);
        std::vector<std::pair<const GameObject*, Frame>> entries;
        float extent = 0;
        for (const Transform* entryTransform : o->transform.children()) {
            const GameObject* entry = entryTransform->gameObject();
            // Inactive entries take up no room in the stack.
            if (!entry->activeInHierarchy()) continue;
            // A trial layout for the entry's size and natural place, in reference pixels; nothing
            // is drawn from it.
            Frame natural = FrameOf(entry, content);
            glm::vec2 size = natural.rectMax - natural.rectMin;
            entries.push_back({entry, natural});
            extent += (scroll->vertical ? size.y : size.x) + kScrollSpacing;
        }
        const glm::vec2 view = frame.rectMax - frame.rectMin;
        // The sum holds one gap too many, after the last entry, which is taken off here. Entries
        // that fit, or no entries, give 0, and nothing scrolls.
        const float overflow = std::max(0.0f, extent - kScrollSpacing - (scroll->vertical ? view.y : view.x));
        // y points up and position 1 is the top: with an overflow of 200, y = 1 starts at the
        // view's top edge, 0.25 lifts the stack by 150 and 0 by the full 200. Sideways, 0 is the
        // left end and larger values move the stack left.
        float cursor = scroll->vertical ? overflow * (1.0f - scroll->normalizedPosition().y) : -overflow * scroll->normalizedPosition().x;
        for (auto& [entry, natural] : entries) {
            glm::vec2 size = natural.rectMax - natural.rectMin;
            glm::vec2 shift{0.0f};
            if (scroll->vertical)
                shift.y = (frame.rectMax.y + cursor) - natural.rectMax.y;
            else
                shift.x = (frame.rectMin.x + cursor) - natural.rectMin.x;
            // The next entry goes below this one, hence the minus, or to its right.
            cursor += (scroll->vertical ? -size.y : size.x) + (scroll->vertical ? -kScrollSpacing : kScrollSpacing);
            // Re-lay the entry with its rectangle moved into place.
            Frame placed = content;
            // Moving the parent rectangle without resizing it moves the entry by the same shift.
            // AddObject lays the entry out again, so it must get the content's frame: with
            // natural, the entry's scale and alpha would count twice.
            placed.rectMin = content.rectMin + shift;
            placed.rectMax = content.rectMax + shift;
            AddObject(entry, placed, false);
        }
    }
}

const UIDrawItem* UIDrawList::HitTest(glm::vec2 p) const {
    // Searched from the last item to the first, so the topmost target under the point wins. The
    // result points into this list and lasts no longer than it.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->raycastTarget && it->Contains(p)) return &*it;
    return nullptr;
}

const UIDrawItem* UIDrawList::ItemOf(const GameObject* object) const {
    // An object can have several items; the first one found is its image if it has one, then its
    // widget, then its text.
    for (const UIDrawItem& item : items)
        if (item.object == object) return &item;
    return nullptr;
}
