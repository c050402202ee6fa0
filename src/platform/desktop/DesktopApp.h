#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/FixedStepClock.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/InterfaceKeyQueue.h"

class SceneRenderer;
class SdlAudioBackend;
class UIRenderer;
class World;

// The desktop back-end: the window, its input, the 3D scene and interface drawing, and sound.
// The world only ever advances in whole steps of its fixedStep: each frame the real time that
// passed is turned into the steps now due (at most FixedStepClock::kDefaultMaxStepsPerFrame; a
// slower machine slows the game down), those steps run, and the frame is drawn once. Run does this
// at the target frame rate until the window is closed or the game asks to quit (Device::Quit).
// F12 saves a screenshot.
class DesktopApp {
public:
    struct Options {
        DesktopWindow::Options window;
        bool audio = true;  // without a sound device the game plays silently
    };

    // Null with *error when there is no display (one line naming the cause).
    static std::unique_ptr<DesktopApp> Open(const Options& options, std::string* error);
    ~DesktopApp();

    // Makes the world draw its frames: animations pose model parts, and the screen size follows
    // the window. The step clock starts afresh at the world's fixedStep.
    void Attach(World& world);
    // One frame of an attached world after realSeconds of real time: the window's events, then
    // every step now due (none, one or several, each World::Step of fixedStep), then one drawing
    // presented. Input gathered in a frame without a step waits for the next step; a press is seen
    // by exactly one step. False, without stepping or drawing, once the window was asked to close.
    bool Frame(World& world, double realSeconds);
    // The same frame for a world driven by an owner with work around each step (a battle session):
    // step runs once per due step and must advance the world by exactly one World::Step().
    bool Frame(World& world, double realSeconds, const std::function<void()>& step);
    // Hands the pending window events to the interface and the world's input; false once the
    // window was asked to close.
    bool PumpEvents(World& world);
    // Draws the world (scene, then interface) into the back buffer without presenting it.
    void RenderFrame(World& world);
    void Present();
    // Frame after Frame with the measured real time. targetFrameRate is read every frame; 0 or less
    // runs unpaced.
    void Run(World& world, const std::function<int()>& targetFrameRate);

    DesktopWindow& window() { return *window_; }
    SceneRenderer& scene() { return *scene_; }
    UIRenderer& ui() { return *ui_; }
    // How far the drawn frame lies past the world's last step, and the steps dropped when behind.
    const FixedStepClock& clock() const { return clock_; }
    bool hasAudio() const { return audio_ != nullptr; }
    std::vector<unsigned char> ReadPixels(glm::ivec2* size) const { return window_->ReadPixels(size); }

private:
    DesktopApp() = default;
    void Pace(uint64_t frameStart, int framesPerSecond) const;
    void ShowFrameRate(double seconds, int frames);
    void SaveScreenshot();  // F12: a PNG of the frame in the data folder

    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UIRenderer> ui_;
    std::unique_ptr<SdlAudioBackend> audio_;
    DesktopInput input_;
    InterfaceKeyQueue interfaceKeys_;
    FixedStepClock clock_;
    std::string title_;
    bool screenshotRequested_ = false;
};
