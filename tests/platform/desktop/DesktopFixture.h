#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/Screenshot.h"

// One hidden 1280x720 game window for the whole test binary. Without a display the window draws
// off screen (SDL_VIDEODRIVER=offscreen); sound goes to SDL's dummy device. Tests that need it
// skip when no OpenGL 3.3 context can be made at all.
class DesktopEnvironment {
public:
    static DesktopApp* App() {
        static DesktopEnvironment environment;
        return environment.app_.get();
    }
    static const std::string& Why() { return App(), why_; }

    // Where screenshots go: <build dir>/screenshots/<name>.png.
    static std::string ScreenshotPath(const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(BRELVAK_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }

private:
    DesktopEnvironment() {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
        DesktopApp::Options options;
        options.window.hidden = true;
        options.window.resizable = false;
        app_ = DesktopApp::Open(options, &why_);
    }
    std::unique_ptr<DesktopApp> app_;
    static inline std::string why_;
};

#define REQUIRE_WINDOW()                                                                            \
    do {                                                                                            \
        if (!DesktopEnvironment::App()) GTEST_SKIP() << "no window: " << DesktopEnvironment::Why(); \
    } while (0)
