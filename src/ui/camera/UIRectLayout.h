#pragma once
#include <glm/glm.hpp>
#include <optional>

class GameObject;

// Where a widget lies on the screen, worked out from the RectTransforms of it and its parents.
// The interface is laid out in reference pixels (a 1280x720 screen) and stretched over the real
// screen on each axis; screen points are pixels with the origin at the bottom left.
class UIRectLayout {
public:
    static constexpr glm::vec2 kReferenceSize{1280.0f, 720.0f};

    struct Rect {
        glm::vec2 min{0.0f};  // bottom left corner
        glm::vec2 size{0.0f};
        glm::vec2 pivot{0.0f};  // the pivot point
        bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
    };

    // The widget's rectangle in reference pixels. An object without a RectTransform takes its
    // parent's rectangle; the root is the whole reference screen.
    static Rect ReferenceRect(const GameObject* object);
    // The widget's rectangle in screen pixels.
    static Rect ScreenRect(const GameObject* object, glm::vec2 screenSize);
    // The screen point in the widget's own coordinates: reference pixels measured from its pivot.
    // Empty when the object has no RectTransform or the screen has no area.
    static std::optional<glm::vec2> ScreenPointToLocalPoint(const GameObject* object, glm::vec2 screenPoint, glm::vec2 screenSize);
};
