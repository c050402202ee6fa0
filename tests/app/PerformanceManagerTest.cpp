/*
 * Checks that waking the performance manager sets the frame rate for the current platform and, on
 * Android, lowers a large screen resolution. Create sets platform and screen size first and then
 * wakes the manager, which does its work at once, without a world step. Results are read from
 * Screen, the world's screen size and the log.
 */
#include <gtest/gtest.h>

#include "app/PerformanceManager.h"
#include "app/Screen.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {
struct PerformanceFixture : ::testing::Test {
    World world{0.05f};
    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
        Screen::Reset();
    }
    void TearDown() override {
        // Device and Screen are static, so a platform or size set here would otherwise carry over
        // into the next test.
        Device::ResetRecords();
        Screen::Reset();
    }
    // A manager made inactive, given its frame rates, then woken like the managers group does.
    PerformanceManager* Create(DevicePlatform platform, glm::vec2 screen) {
        Device::SetPlatform(platform);
        world.screenSize = screen;
        GameObject* o = world.CreateObject("PerformanceManager");
        // While the object is inactive the component does not wake, which leaves time to set the
        // rates it reads on waking.
        o->SetActive(false);
        auto* manager = o->AddComponent<PerformanceManager>();
        manager->iosFPS = 30;
        manager->androidFPS = 45;
        manager->editorFPS = 120;
        o->SetActive(true);
        return manager;
    }
};

struct ResolutionCase {
    int width, height;
    int expectedWidth, expectedHeight;
    bool changed;
};
class AndroidResolution : public PerformanceFixture, public ::testing::WithParamInterface<ResolutionCase> {};
}  // namespace

TEST_F(PerformanceFixture, EachPlatformGetsItsFrameRate) {
    Create(DevicePlatform::DesktopDevelopment, {1280, 720});
    EXPECT_EQ(Screen::targetFrameRate(), 120);
    Create(DevicePlatform::IPhone, {1280, 720});
    EXPECT_EQ(Screen::targetFrameRate(), 30);
    Create(DevicePlatform::Android, {1280, 720});
    EXPECT_EQ(Screen::targetFrameRate(), 45);
}

TEST_F(PerformanceFixture, OnlyAndroidTouchesTheResolution) {
    Create(DevicePlatform::IPhone, {2560, 1440});
    EXPECT_EQ(world.screenSize, glm::vec2(2560, 1440));
    // On Android this size would be reduced; here not even the line that starts an adjustment is
    // logged.
    EXPECT_FALSE(Log::Contains("Original ratio"));
}

TEST_P(AndroidResolution, LowersTheHeightKeepingTheRatio) {
    const ResolutionCase& c = GetParam();
    Create(DevicePlatform::Android, {float(c.width), float(c.height)});
    EXPECT_EQ(Screen::width(), c.expectedWidth);
    EXPECT_EQ(Screen::height(), c.expectedHeight);
    EXPECT_TRUE(Log::Contains("Original ratio: " + std::to_string(c.width) + "x" + std::to_string(c.height)));
    if (c.changed) {
        EXPECT_TRUE(Screen::fullScreen());
        EXPECT_TRUE(Log::Contains("Adjusted ratio: " + std::to_string(c.expectedWidth) + "x" + std::to_string(c.expectedHeight)));
    } else {
        EXPECT_FALSE(Log::Contains("Adjusted ratio"));
    }
}

// The height drops to the next step below it, 720 or 540, and the width follows: 2340 * 720 / 1080
// = 1560. A height of 720 therefore goes to 540, with 1280 * 540 / 720 = 960. At 540 or less
// nothing changes.
INSTANTIATE_TEST_SUITE_P(Screens, AndroidResolution,
                         ::testing::Values(ResolutionCase{2560, 1440, 1280, 720, true}, ResolutionCase{1920, 1080, 1280, 720, true},
                                           ResolutionCase{2340, 1080, 1560, 720, true},
                                           ResolutionCase{1280, 720, 960, 540, true},  // exactly 720 is not above 720
                                           ResolutionCase{960, 540, 960, 540, false}, ResolutionCase{800, 480, 800, 480, false}));

TEST_F(PerformanceFixture, TheAdjustedLineShowsWhatTheBackEndApplied) {
    // A back-end that only offers widths in steps of 4 pixels: 2338x1080 asks 1558x720, gets 1556x720.
    Screen::SetResolutionHandler([](World& w, int width, int height, bool) { w.screenSize = {float(width & ~3), float(height)}; });
    // 2338 * 720 / 1080 is 1558.67, cut to 1558. The handler clears the two lowest bits, giving
    // 1556, and the log must show this size and not the one asked for.
    Create(DevicePlatform::Android, {2338, 1080});
    EXPECT_TRUE(Log::Contains("Adjusted ratio: 1556x720"));
}
