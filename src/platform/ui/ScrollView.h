#pragma once
#include <glm/glm.hpp>

#include "platform/Event.h"
#include "platform/ui/Selectable.h"

class GameObject;

// A scrolling area: the children of content are laid out in order and scrolled by
// normalizedPosition (0,0 bottom left .. 1,1 top right; a new view is at the top).
class ScrollView : public Selectable {
public:
    GameObject* content = nullptr;
    bool horizontal = false;
    bool vertical = true;
    Event<glm::vec2> onValueChanged;

    glm::vec2 normalizedPosition() const { return position_; }
    // Clamped to 0..1 on each axis; axes that do not scroll keep their value.
    void SetNormalizedPosition(glm::vec2 p);

private:
    glm::vec2 position_{0.0f, 1.0f};
};
