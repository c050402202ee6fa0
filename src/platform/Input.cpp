/*
 * Keeps held keys apart from one-frame events, so BeginFrame can clear presses, scroll and touches
 * while held keys carry over.
 */
#include "platform/Input.h"

#include <cstring>

void Input::BeginFrame() {
    down_.clear();
    mouseDown_ = false;
    mouseUp_ = false;
    scroll_ = 0;
    touches_.clear();
}

void Input::PressKey(KeyCode key) {
    // Tested before held_ changes, so repeated presses of a held key count once.
    if (!held_.count(key)) down_.insert(key);
    held_.insert(key);
}

void Input::ReleaseKey(KeyCode key) { held_.erase(key); }

float Input::GetAxis(const char* name) const {
    auto pair = [&](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
        // Opposites cancel: Left with D gives -1 + 1 = 0.
        float v = 0;
        if (GetKey(neg1) || GetKey(neg2)) v -= 1;
        if (GetKey(pos1) || GetKey(pos2)) v += 1;
        return v;
    };
    if (std::strcmp(name, "Horizontal") == 0) return pair(KeyCode::Left, KeyCode::A, KeyCode::Right, KeyCode::D);
    if (std::strcmp(name, "Vertical") == 0) return pair(KeyCode::Down, KeyCode::S, KeyCode::Up, KeyCode::W);
    return 0;
}
