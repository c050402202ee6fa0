#pragma once
#include <functional>

class World;

// The screen the game is shown on: its size is the current world's screenSize (pixels), and the
// game may ask for a target frame rate and another resolution. The back-end that owns the window
// reads the frame rate every frame and installs the handler that applies resolution requests;
// without one (headless) a request simply becomes the world's screen size. Main thread only.
class Screen {
public:
    static constexpr int kDefaultFrameRate = 60;

    static int width();
    static int height();

    // Frames per second the frame loop aims for; 0 or less means as fast as frames are presented.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Asks for a resolution in pixels; the screen reports the new size once the back-end applied it.
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen();

    using ResolutionHandler = std::function<void(World& world, int width, int height, bool fullScreen)>;
    static void SetResolutionHandler(ResolutionHandler handler);  // empty: the headless behaviour

    // Back to the defaults: 60 frames per second, windowed, no handler (tests).
    static void Reset();
};
