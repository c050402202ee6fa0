#include "platform/desktop/InterfaceKeyQueue.h"

#include <set>

void InterfaceKeyQueue::Deliver(bool editorWaiting, const EditingKey& isEditingKey, const std::function<void(const SDL_Event&)>& deliver) {
    if (pending_.empty()) {
        heldFrames_ = 0;
        return;
    }
    if (editorWaiting && heldFrames_ < kMaxHeldFrames) {
        ++heldFrames_;
        return;
    }
    heldFrames_ = 0;
    std::set<SDL_Scancode> changed;  // editing keys that went down or up in this batch
    bool editingKeyPressed = false, typed = false;
    while (!pending_.empty()) {
        SDL_Event& e = pending_.front();
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && isEditingKey(e.key)) {
            const SDL_Scancode key = e.key.keysym.scancode;
            if (changed.count(key)) break;              // its first change must be seen first
            if (e.type == SDL_KEYDOWN && typed) break;  // the text typed before it is applied first
            changed.insert(key);
            if (e.type == SDL_KEYDOWN && e.key.repeat) {
                SDL_Event release = e;
                release.type = SDL_KEYUP;
                release.key.state = SDL_RELEASED;
                release.key.repeat = 0;
                deliver(release);
                e.key.repeat = 0;  // the new press goes with the next batch
                break;
            }
            if (e.type == SDL_KEYDOWN) editingKeyPressed = true;
        } else if (e.type == SDL_TEXTINPUT) {
            if (editingKeyPressed) break;
            typed = true;
        }
        deliver(e);
        pending_.pop_front();
    }
}
