#pragma once
#include <SDL.h>

#include <deque>
#include <functional>

// Keyboard and text events on their way to the interface's text editor, handed on so that none is
// lost whatever the timing. The editor reads the state of its editing keys (Backspace, Return, the
// arrows, Ctrl shortcuts ...) once per frame, so a press and release between two frames would go
// unseen: a frame's batch stops before the second change of the same editing key, before a typed
// text that follows an editing key's press and before an editing key's press that follows a typed
// text, so that texts and keys act in the order they came. A
// repeated press of an editing key (the window merges two quick presses of one key into a held
// key and its repeat) is handed on as a release and a new press. Other keys and texts pass at
// once, in order. While an edit has begun but the editor does not take keys yet, everything
// waits, at most kMaxHeldFrames frames.
class InterfaceKeyQueue {
public:
    static constexpr int kMaxHeldFrames = 10;
    using EditingKey = std::function<bool(const SDL_KeyboardEvent&)>;

    static bool IsKeyboard(const SDL_Event& event) {
        return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING;
    }

    void Push(const SDL_Event& event) { pending_.push_back(event); }
    // Once per frame, before the interface frame begins: hands this frame's share to deliver.
    // editorWaiting: an edit has begun and the editor does not take keys yet.
    void Deliver(bool editorWaiting, const EditingKey& isEditingKey, const std::function<void(const SDL_Event&)>& deliver);
    size_t pending() const { return pending_.size(); }

private:
    std::deque<SDL_Event> pending_;
    int heldFrames_ = 0;
};
