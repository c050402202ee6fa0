#pragma once
#include <glm/glm.hpp>

// A component that follows the interface's pointer from a press on its object (or on a child
// without a handler of its own): down at the press, a drag at the pointer's position in every
// frame the button stays down, up at the release. The press is the interface's: the game does not
// see it. Screen pixels, origin at the bottom left.
class PointerDragHandler {
public:
    virtual ~PointerDragHandler() = default;
    virtual void OnInterfacePointerDown(glm::vec2 screenPoint) = 0;
    virtual void OnInterfaceDrag(glm::vec2 screenPoint) = 0;
    virtual void OnInterfacePointerUp() = 0;
};
