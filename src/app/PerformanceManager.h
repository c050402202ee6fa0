#pragma once
#include <glm/glm.hpp>
#include <optional>

#include "platform/Component.h"

// Sets the target frame rate for the platform when it is created and, on Android, lowers the
// screen resolution to a height of 720 or 540 pixels keeping the aspect ratio. Application-wide
// manager: PerformanceManager::Instance(). Set the frame rates before the manager wakes (the
// managers group is built inactive and woken once every value is in place).
class PerformanceManager : public Component {
public:
    static constexpr int kDefaultFPS = 60;

    int iosFPS = kDefaultFPS;      // frames per second on iPhone
    int androidFPS = kDefaultFPS;  // frames per second on Android
    int editorFPS = kDefaultFPS;   // frames per second in the desktop development environment

    PerformanceManager() { receivesUpdates_ = false; }

    static PerformanceManager* Instance();

    void Awake() override;

    // The resolution an Android screen of that size is lowered to; nothing when it stays as it is
    // (a height of 540 pixels or less). The width is computed in float and truncated.
    static std::optional<glm::ivec2> AndroidResolutionFor(int width, int height);

private:
    void AdjustAndroidResolution();
};
