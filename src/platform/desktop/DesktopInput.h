#pragma once
#include <glm/glm.hpp>
#include <optional>

#include "platform/Input.h"

union SDL_Event;
class UIRenderer;

// Hands the window's events to the interface first and to the game's Input second: keys (Escape
// is the back key), the left mouse button as the touch, the pointer and the wheel. A press the
// interface takes never reaches the game; a press the game took is always released to it. Keys
// go to the interface alone while a text field is being edited.
class DesktopInput {
public:
    // The game key of an SDL key code, if the game knows it.
    static std::optional<KeyCode> KeyOf(int sdlKeycode);

    // Returns true for a request to close the window.
    bool Handle(const SDL_Event& event, Input& input, UIRenderer& ui, bool imguiWantsKeyboard);
    // After the events of a frame: dragging, and whether the pointer is over the interface.
    void EndEvents(Input& input, UIRenderer& ui);

    // Window units to the game's screen pixels (origin at the bottom left).
    void SetScale(glm::vec2 windowSize, glm::vec2 drawableSize);

private:
    glm::vec2 ToScreen(int x, int y) const;

    glm::vec2 scale_{1.0f};
    float screenHeight_ = 720.0f;
    glm::vec2 pointer_{0.0f};
    bool buttonDown_ = false;
    bool gameHasPointer_ = false;
};
