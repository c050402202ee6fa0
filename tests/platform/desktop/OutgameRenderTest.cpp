/*
 * Loads the game's first scene into a world drawn by the shared desktop window, saves a picture of
 * it, then clicks the guest label and checks the login mode and the scene change that follow. The
 * frame has to be rendered before the label is looked up, because its position comes from the list
 * of what was drawn.
 */
#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "app/GameScenes.h"
#include "app/OptionManager.h"
#include "app/SceneChangeManager.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/World.h"
#include "platform/desktop/UIRenderer.h"

TEST(OutgameRender, TheFirstSceneDrawsAndItsButtonsTakeClicks) {
    REQUIRE_WINDOW();
    DesktopApp& app = *DesktopEnvironment::App();
    // Keeps the login choice made below in memory, apart from stored preferences.
    PreferenceStore::SetDefault(PreferenceStore::InMemory());
    {
        World world(1.0f / 30.0f);
        app.Attach(world);
        GameScenes::Register(world);
        world.LoadSceneNow(GameScenes::kFirstScene);
        world.RunFor(3.0f);
        app.RenderFrame(world);
        glm::ivec2 size;
        auto pixels = app.ReadPixels(&size);
        EXPECT_TRUE(Screenshot::SavePng(DesktopEnvironment::ScreenshotPath("outgame"), pixels, size));
        // Rules out a blank frame or one filled with a single colour.
        EXPECT_GT(Screenshot::DistinctColours(pixels), 20);

        // The sign-in method popup: a click on the guest button's label reaches the button under it.
        const UIDrawItem* guest = nullptr;
        for (const UIDrawItem& item : app.ui().list().items)
            if (item.kind == UIDrawItem::Kind::Text && item.text == "Play as guest") guest = &item;
        ASSERT_NE(guest, nullptr);
        const glm::vec2 at = (guest->min + guest->max) * 0.5f;
        EXPECT_TRUE(app.ui().PointerOverUI(at));
        app.ui().PointerDown(at);
        app.ui().PointerUp(at);
        world.RunFor(1.0f);
        EXPECT_EQ(world.Instance<OptionManager>()->LoginMode(), OptionManager::LoginModeType::GUEST);
        EXPECT_EQ(world.Instance<SceneChangeManager>()->NumberOfSceneChanges(), 1);  // the outgame reloads
    }
    // The world ended with the scope above, before its preference store is taken away.
    PreferenceStore::SetDefault(nullptr);
}
