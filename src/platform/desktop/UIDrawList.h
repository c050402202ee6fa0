#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Text.h"

class GameObject;
class Selectable;
class World;

// The interface of one frame as a flat list of things to draw, bottom to top: every showing Canvas
// in sorting order (ties in creation order), and inside it the active objects depth first in child
// order, each with its Image, then its widget's own look (toggle box, slider bar, list, field),
// then its Text. Rectangles are screen pixels with the origin at the bottom left; the 1280x720
// reference layout of RectTransform is stretched over the screen on each axis, and an object's
// scale (x, y) scales it and its children about its pivot. CanvasGroup alphas multiply into the
// colours. The children of a ScrollView's content are stacked from its top and clipped to it.
struct UIDrawItem {
    enum class Kind { Image, Text, Toggle, Slider, Dropdown, InputField };
    Kind kind = Kind::Image;
    const GameObject* object = nullptr;
    glm::vec2 min{0.0f}, max{0.0f};  // screen pixels, bottom left origin
    glm::vec2 clipMin{-1e9f}, clipMax{1e9f};
    Color color = Colors::kWhite;  // alpha includes the CanvasGroups above
    // Image
    std::string sprite;
    // Text, and the shown text of a Dropdown or InputField
    std::string text;
    float fontPixels = 24.0f;
    TextAlignment alignment = TextAlignment::Center;
    bool placeholder = false;  // an empty InputField shows its placeholder
    // Toggle, Slider
    bool isOn = false;
    float fraction = 0.0f;
    // The widget that receives the pointer over this item (its own or the nearest above it), if any.
    Selectable* selectable = nullptr;
    bool interactable = false;   // that widget takes input now
    bool raycastTarget = false;  // the pointer stops here (images and widgets, not texts)

    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y && p.x >= clipMin.x && p.y >= clipMin.y && p.x <= clipMax.x &&
               p.y <= clipMax.y;
    }
};

class UIDrawList {
public:
    static constexpr glm::vec2 kReferenceSize{1280.0f, 720.0f};
    static constexpr float kScrollSpacing = 8.0f;  // reference pixels between stacked scroll entries

    static UIDrawList Build(const World& world, glm::vec2 screenSize);

    std::vector<UIDrawItem> items;
    // The topmost item that stops the pointer at p, or null.
    const UIDrawItem* HitTest(glm::vec2 p) const;
    // The screen rectangle drawn for a widget's object (its first item), or null when not drawn.
    const UIDrawItem* ItemOf(const GameObject* object) const;

    struct Frame;  // where an object's layout lands on the screen

private:
    void AddObject(const GameObject* object, const Frame& parent, bool isCanvasRoot);
    void AddComponents(const GameObject* object, const Frame& frame);
    void AddChildren(const GameObject* object, const Frame& frame);
    glm::vec2 screenScale_{1.0f};
};
