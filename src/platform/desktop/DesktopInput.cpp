/*
 * Translates SDL events into calls on the interface and the game's Input. SetScale must run before
 * the events of a frame, since ToScreen uses its values, and EndEvents after them. Pointer events
 * update pointer_, which the wheel, the pinch and EndEvents then use as the current position.
 * gameHasPointer_ remembers who took the press, so that the release goes to the same side.
 */
#include "platform/desktop/DesktopInput.h"

#include <SDL.h>

#include "platform/desktop/UIRenderer.h"

std::optional<KeyCode> DesktopInput::KeyOf(int sdlKeycode) {
    switch (sdlKeycode) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_w: return KeyCode::W;
        case SDLK_a: return KeyCode::A;
        case SDLK_s: return KeyCode::S;
        case SDLK_d: return KeyCode::D;
        case SDLK_q: return KeyCode::Q;
        case SDLK_e: return KeyCode::E;
        // SDL key codes ignore Shift, and on many layouts plus is Shift with the equals key, so
        // both count as Plus.
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS: return KeyCode::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return KeyCode::Minus;
        default: return std::nullopt;
    }
}

void DesktopInput::SetScale(glm::vec2 windowSize, glm::vec2 drawableSize) {
    // A window of 1280x720 with a drawable of 2560x1440 gives a scale of 2 on both axes. A window
    // size of 0 falls back to 1 instead of dividing by zero.
    scale_ = {windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f, windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f};
    screenHeight_ = drawableSize.y;
}

// SDL counts y from the top, the game from the bottom: at scale 2 and height 1440, y = 100 becomes
// 1440 - 200 = 1240.
glm::vec2 DesktopInput::ToScreen(int x, int y) const { return {float(x) * scale_.x, screenHeight_ - float(y) * scale_.y}; }

bool DesktopInput::Handle(const SDL_Event& e, Input& input, UIRenderer& ui, bool imguiWantsKeyboard) {
    switch (e.type) {
        case SDL_QUIT: return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (imguiWantsKeyboard || ui.IsEditingText()) return false;
            auto key = KeyOf(e.key.keysym.sym);
            if (!key) return false;
            // Key repeats are dropped, so holding a key down counts as one press.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) input.PressKey(*key);
            if (e.type == SDL_KEYUP) input.ReleaseKey(*key);
            return false;
        }
        case SDL_MOUSEMOTION:
            pointer_ = ToScreen(e.motion.x, e.motion.y);
            input.SetMousePosition(pointer_);
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            pointer_ = ToScreen(e.button.x, e.button.y);
            input.SetMousePosition(pointer_);
            buttonDown_ = true;
            // The interface is asked first; the game gets the press only if PointerDown returns
            // false.
            gameHasPointer_ = !ui.PointerDown(pointer_);
            if (gameHasPointer_) input.PressMouse();
            return false;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            pointer_ = ToScreen(e.button.x, e.button.y);
            input.SetMousePosition(pointer_);
            buttonDown_ = false;
            // The interface hears of every left release, the game only of one whose press it was
            // given.
            ui.PointerUp(pointer_);
            if (gameHasPointer_) input.ReleaseMouse();
            gameHasPointer_ = false;
            return false;
        case SDL_MOUSEWHEEL:
            if (!ui.Wheel(pointer_, float(e.wheel.y))) input.AddScroll(float(e.wheel.y));
            return false;
        // At 0.01 per event the factor 40 adds 0.4 of scroll, where a wheel notch usually adds 1.
        case SDL_MULTIGESTURE:
            // A two-finger pinch on a touch pad zooms as the wheel does: spreading zooms in. dDist
            // is the change of the fingers' distance over the pad's size (about 0.01 per event).
            if (e.mgesture.numFingers == 2 && !ui.PointerOverUI(pointer_)) input.AddScroll(e.mgesture.dDist * 40.0f);
            return false;
        default: return false;
    }
}

void DesktopInput::EndEvents(Input& input, UIRenderer& ui) {
    // Runs once per frame even when the pointer rests, because SDL sends no motion event for a
    // button that is merely held.
    if (buttonDown_) ui.PointerHeld(pointer_);
    input.pointerOverUI = ui.PointerOverUI(pointer_);
}
