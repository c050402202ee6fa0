/*
 * Drives the desktop app from the first scene into a sandbox battle through a pointer click, and
 * saves a screenshot of both screens. World time is advanced by hand, so each fade or scene change
 * needs its RunFor before the next check.
 */
#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "app/GameScenes.h"
#include "app/SceneChangeManager.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/World.h"
#include "platform/desktop/UIRenderer.h"

namespace {
glm::vec2 CentreOf(const UIDrawItem& item) { return (item.min + item.max) * 0.5f; }
}  // namespace

TEST(Launcher, TheOutgameShowsTheLauncherAndItsSandboxButtonStartsABattle) {
    REQUIRE_WINDOW();
    DesktopApp& app = *DesktopEnvironment::App();
    // Keeps the test away from stored preferences.
    PreferenceStore::SetDefault(PreferenceStore::InMemory());
    {
        World world(1.0f / 30.0f);
        app.Attach(world);
        GameScenes::Register(world);
        world.LoadSceneNow(GameScenes::kFirstScene);
        world.RunFor(1.5f);  // the screen has faded in
        app.RenderFrame(world);
        glm::ivec2 size;
        auto pixels = app.ReadPixels(&size);
        EXPECT_TRUE(Screenshot::SavePng(DesktopEnvironment::ScreenshotPath("launcher"), pixels, size));
        // A blank or single-coloured frame would fail here.
        EXPECT_GT(Screenshot::DistinctColours(pixels), 20);

        GameObject* sandbox = world.Find("Sandbox");
        ASSERT_NE(sandbox, nullptr);
        // The button's place comes from the list of drawn items, so a frame must have been
        // rendered first.
        const UIDrawItem* item = app.ui().list().ItemOf(sandbox);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(app.ui().PointerDown(CentreOf(*item)));
        EXPECT_TRUE(app.ui().PointerUp(CentreOf(*item)));
        world.RunFor(1.5f);
        EXPECT_EQ(world.ActiveScene()->name, "Ingame");
        EXPECT_EQ(world.Instance<SceneChangeManager>()->NumberOfSceneChanges(), 1);
        world.RunFor(1.5f);  // the sandbox map is added and the screen fades in
        app.RenderFrame(world);
        pixels = app.ReadPixels(&size);
        EXPECT_TRUE(Screenshot::SavePng(DesktopEnvironment::ScreenshotPath("sandbox_start"), pixels, size));
        // Which of the three maps is loaded does not matter, only that one is.
        EXPECT_NE(world.GetScene("Map_01") ? world.GetScene("Map_01") : world.GetScene("Map_02") ? world.GetScene("Map_02") : world.GetScene("Map_03"), nullptr);
    }
    // Reset only after the inner scope has destroyed the world.
    PreferenceStore::SetDefault(nullptr);
}
