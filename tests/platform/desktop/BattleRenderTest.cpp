/*
 * Draws a seeded two-team battle in the shared desktop window and judges it by renderer counters,
 * font contents and the pixels read back. The armies are placed first, then a label gains a new
 * character at run time, then the fight is stepped with a frame drawn now and then. A second
 * camera finally takes over for a close view. Pixels and counters are read after a RenderFrame, so
 * stepping the world alone does not refresh them.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "BattleScene.h"
#include "DesktopFixture.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/physics/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UICanvasSet.h"

namespace {
// A strip of labels in the three scripts, over the battlefield.
void AddLabels(World& world) {
    Canvas* canvas = UICanvasSet::MakeCanvas(world, "Test Label Canvas", 50);
    GameObject* bar = world.CreateObject("Bar", canvas->gameObject());
    auto* rect = bar->AddComponent<RectTransform>();
    // Both anchors sit on the top edge and span its width, so sizeDelta adds nothing across and
    // gives a strip 64 high hanging down from the pivot.
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->sizeDelta = {0.0f, 64.0f};
    bar->AddComponent<Image>("", Color{0.05f, 0.07f, 0.1f, 0.6f});
    GameObject* label = world.CreateObject("Label", bar);
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>("Battle  전투  战斗")->fontSize = 34;
}

// A character no localisation table holds (U+9F8D) joins the font once a text shows it.
bool HasGlyph(DesktopApp& app, unsigned codepoint) {
    ImFont* font = app.window().fonts().font();
    // The plain FindGlyph would hand back the fallback glyph for a missing character, so this
    // check could not tell the two apart.
    return font && font->FindGlyphNoFallback(ImWchar(codepoint)) != nullptr;
}
}  // namespace

TEST(BattleRender, ASandboxBattleDrawsGroundUnitsEffectsAndText) {
    REQUIRE_WINDOW();
    DesktopApp& app = *DesktopEnvironment::App();
    BattleScene battle(4);
    app.Attach(*battle.world);
    battle.Build();
    ASSERT_GT(battle.placed, 40);
    AddLabels(*battle.world);
    // The app and its font outlive a single test, so this holds only while nothing drawn earlier
    // has shown the character.
    ASSERT_FALSE(HasGlyph(app, 0x9F8D));
    battle.world->Find("Label")->GetComponent<Text>()->text += " \xE9\xBE\x8D";
    app.RenderFrame(*battle.world);
    app.RenderFrame(*battle.world);
    EXPECT_TRUE(HasGlyph(app, 0x9F8D));
    battle.StartBattle();
    int effectsSeen = 0;
    // 420 steps of 1/60 s make seven seconds; frames are drawn at i = 0, 30, ... 390, which is 14
    // samples for effectsSeen.
    for (int i = 0; i < 60 * 7; ++i) {
        battle.world->Step();
        if (i % 30 == 0) {
            app.RenderFrame(*battle.world);
            effectsSeen += app.scene().stats().effects;
        }
    }
    app.RenderFrame(*battle.world);
    glm::ivec2 size;
    auto pixels = app.ReadPixels(&size);
    ASSERT_EQ(size, glm::ivec2(1280, 720));
    EXPECT_TRUE(Screenshot::SavePng(DesktopEnvironment::ScreenshotPath("battle"), pixels, size));
    EXPECT_GT(Screenshot::DistinctColours(pixels), 200);
    EXPECT_GT(app.scene().stats().solidParts, 500);
    EXPECT_GT(app.scene().stats().blendedParts, 50);  // tiles and side markers
    EXPECT_GT(effectsSeen, 0);

    // A close look at the front line, through a camera of our own.
    if (Camera* main = Camera::main(*battle.world)) main->SetEnabled(false);
    GameObject* close = battle.world->CreateObject("Close Camera");
    close->transform.SetPosition({0.0f, 9.0f, -14.0f});
    close->transform.LookAt({0.0f, 0.0f, 0.0f});
    close->AddComponent<Camera>()->fieldOfView = 50.0f;
    for (int i = 0; i < 20; ++i) battle.world->Step();
    app.RenderFrame(*battle.world);
    pixels = app.ReadPixels(&size);
    EXPECT_TRUE(Screenshot::SavePng(DesktopEnvironment::ScreenshotPath("battle_close"), pixels, size));
    EXPECT_TRUE(app.scene().stats().usedSceneCamera);
}
