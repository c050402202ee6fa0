#pragma once
#include <glm/glm.hpp>
#include <set>
#include <vector>

enum class KeyCode { Escape, Space, Return, Left, Right, Up, Down, W, A, S, D, Q, E, Plus, Minus };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on a touch screen in this frame: position and movement since the last frame, pixels.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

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
    // Where the left button went down last (a frame may also hold the moves that followed).
    glm::vec2 mousePressPosition() const { return pressPosition_; }
    float mouseScrollDelta() const { return scroll_; }
    // Horizontal and vertical axes in -1..1 (arrow keys or WASD).
    float GetAxis(const char* name) const;
    // Fingers on a touch screen this frame (none on the desktop).
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(size_t(index)); }

    // Back-end side.
    void BeginFrame();
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void SetMousePosition(glm::vec2 p) { mousePosition_ = p; }
    void PressMouse() {
        mouseDown_ = mouseHeld_ = true;
        pressPosition_ = mousePosition_;
    }
    void ReleaseMouse() {
        mouseHeld_ = false;
        mouseUp_ = true;
    }
    void AddScroll(float delta) { scroll_ += delta; }
    // The fingers of this frame; the list is emptied when the frame ends.
    void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    // Pointer over an interface widget: the game ignores it for the battlefield.
    bool pointerOverUI = false;

private:
    std::set<KeyCode> down_, held_;
    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    glm::vec2 mousePosition_{0.0f}, pressPosition_{0.0f};
    float scroll_ = 0;
    std::vector<Touch> touches_;
};
