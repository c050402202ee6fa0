/*
 * Applies the frame rate of the running platform as the component wakes, and on Android also
 * shrinks the screen.
 */
#include "app/PerformanceManager.h"

#include "app/Screen.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {
std::string Ratio(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
}  // namespace

PerformanceManager* PerformanceManager::Instance() { return World::Current().Instance<PerformanceManager>(); }

void PerformanceManager::Awake() {
    switch (Device::Platform()) {
        case DevicePlatform::DesktopDevelopment: Screen::SetTargetFrameRate(editorFPS); break;
        case DevicePlatform::IPhone: Screen::SetTargetFrameRate(iosFPS); break;
        case DevicePlatform::Android:
            Screen::SetTargetFrameRate(androidFPS);
            AdjustAndroidResolution();
            break;
    }
}

std::optional<glm::ivec2> PerformanceManager::AndroidResolutionFor(int width, int height) {
    int targetHeight = 0;
    // Both comparisons are strict, so a height of exactly 720 falls to the next step: 2160x1080
    // becomes 1440x720, but 1280x720 becomes 960x540.
    if (height > 720)
        targetHeight = 720;
    else if (height > 540)
        targetHeight = 540;
    else
        return std::nullopt;
    // Integer division would cut the ratio to a whole number. For 1366x768 the ratio is about
    // 1.7786, giving 1280.6 and thus 1280x720.
    const float ratio = float(width) / float(height);
    return glm::ivec2(int(ratio * float(targetHeight)), targetHeight);
}

void PerformanceManager::AdjustAndroidResolution() {
    Log::Info("Original ratio: " + Ratio(Screen::width(), Screen::height()));
    auto adjusted = AndroidResolutionFor(Screen::width(), Screen::height());
    if (!adjusted) return;
    Screen::SetResolution(adjusted->x, adjusted->y, true);
    // Read back from Screen rather than from adjusted, so the log shows the size in force after
    // the request.
    Log::Info("Adjusted ratio: " + Ratio(Screen::width(), Screen::height()));
}
