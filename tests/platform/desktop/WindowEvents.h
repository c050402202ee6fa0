#pragma once
#include <SDL.h>

#include <cctype>
#include <glm/glm.hpp>
#include <string>

#include "platform/desktop/DesktopApp.h"

// Events queued on the game window as SDL delivers them, for the next DesktopApp::Frame. Points
// are the game's screen pixels (origin at the bottom left), turned into window units.
class WindowEvents {
public:
    explicit WindowEvents(DesktopApp& app) : app_(app) {}

    void Move(glm::vec2 p) const {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        const glm::ivec2 w = Window(p);
        e.motion.x = w.x;
        e.motion.y = w.y;
        SDL_PushEvent(&e);
    }
    void Button(glm::vec2 p, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        const glm::ivec2 w = Window(p);
        e.button.x = w.x;
        e.button.y = w.y;
        SDL_PushEvent(&e);
    }
    // A move there, the press and the release, all in one batch of events.
    void Click(glm::vec2 p) const {
        Move(p);
        Button(p, true);
        Button(p, false);
    }
    // repeat: a press the window reports as the repeat of a held key.
    void Key(SDL_Keycode key, SDL_Scancode scancode, bool down, bool repeat = false) const {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
    // The key-down, the text it types and the key-up of one character key, at once.
    void Type(char c) const {
        const SDL_Keycode key = SDL_Keycode(std::tolower(static_cast<unsigned char>(c)));
        const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
        Key(key, scancode, true);
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.text[0] = c;
        SDL_PushEvent(&e);
        Key(key, scancode, false);
    }
    void Tap(SDL_Keycode key, SDL_Scancode scancode) const {
        Key(key, scancode, true);
        Key(key, scancode, false);
    }

private:
    glm::ivec2 Window(glm::vec2 p) const {
        const glm::vec2 window(app_.window().WindowSize()), drawable(app_.window().DrawableSize());
        const glm::vec2 scale(drawable.x > 0 ? window.x / drawable.x : 1.0f, drawable.y > 0 ? window.y / drawable.y : 1.0f);
        return glm::ivec2(glm::round(glm::vec2(p.x, drawable.y - p.y) * scale));
    }
    DesktopApp& app_;
};
