/*
 * Offers screen size, frame rate and full-screen state as static functions. The size lives in the
 * current world, the rest in one process-wide state.
 */
#include "app/Screen.h"

#include "platform/World.h"

namespace {
struct ScreenState {
    int targetFrameRate = Screen::kDefaultFrameRate;
    bool fullScreen = false;
    Screen::ResolutionHandler handler;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return int(World::Current().screenSize.x); }
int Screen::height() { return int(World::Current().screenSize.y); }

int Screen::targetFrameRate() { return S().targetFrameRate; }
void Screen::SetTargetFrameRate(int framesPerSecond) { S().targetFrameRate = framesPerSecond; }

bool Screen::fullScreen() { return S().fullScreen; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
    World& world = World::Current();
    S().fullScreen = fullScreen;
    // An installed handler takes over completely: screenSize is not written here, so width() and
    // height() change only if the handler updates the world.
    if (S().handler) {
        S().handler(world, width, height, fullScreen);
        return;
    }
    world.screenSize = {float(width), float(height)};
}

void Screen::SetResolutionHandler(ResolutionHandler handler) { S().handler = std::move(handler); }

// Also drops the handler, but leaves the world's screen size as it is.
void Screen::Reset() { S() = ScreenState{}; }
