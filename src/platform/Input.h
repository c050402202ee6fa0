#pragma once
#include <glm/glm.hpp>
#include <set>
#include <vector>

enum class KeyCode { Escape, Space, Return, Left, Right, Up, Down, W, A, S, D, Q, E, Plus, Minus };

// Input of the current frame, filled by the back-end (desktop events, or tests) before the updates.
// Screen coordinates are pixels with the origin at the bottom left.
class Input {
public:
    bool GetKeyDown(KeyCode key) const { return down_.count(key) > 0; }
    bool GetKey(KeyCode key) const { return held_.count(key) > 0; }
    bool GetMouseButtonDown(int button) const { return button == 0 ? mouseDown_ : false; }
    bool GetMouseButton(int button) const { return button == 0 ? mouseHeld_ : false; }
    bool GetMouseButtonUp(int button) const { return button == 0 ? mouseUp_ : false; }
    glm::vec2 mousePosition() const { return mousePosition_; }
    float mouseScrollDelta() const { return scroll_; }
    // Horizontal and vertical axes in -1..1 (arrow keys or WASD).
    float GetAxis(const char* name) const;

    // Back-end side.
    void BeginFrame();
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void SetMousePosition(glm::vec2 p) { mousePosition_ = p; }
    void PressMouse() { mouseDown_ = mouseHeld_ = true; }
    void ReleaseMouse() { mouseHeld_ = false; mouseUp_ = true; }
    void AddScroll(float delta) { scroll_ += delta; }
    // Pointer over an interface widget: the game ignores it for the battlefield.
    bool pointerOverUI = false;

private:
    std::set<KeyCode> down_, held_;
    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    glm::vec2 mousePosition_{0.0f};
    float scroll_ = 0;
};
