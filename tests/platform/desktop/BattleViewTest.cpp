#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "BattleScene.h"
#include "DesktopFixture.h"
#include "WindowEvents.h"
#include "match/CharacterListModel.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/UIRenderer.h"
#include "platform/physics/Camera.h"
#include "ui/camera/CameraPosition.h"
#include "units/CharacterState.h"

// Watching a battle in the game window: the wheel zooms, a click on a unit follows it, and the
// scene's draw calls stay the same whatever the size of the armies. Every input goes through the
// desktop input path (window events, interface first, then the game).
namespace {
struct BattleView : ::testing::Test {
    DesktopApp* app = nullptr;
    std::optional<BattleScene> battle;
    std::optional<WindowEvents> events;

    void SetUp() override {
        app = DesktopEnvironment::App();
        if (!app) GTEST_SKIP() << "no window: " << DesktopEnvironment::Why();
        GraphicsSettings::SetQuality(GraphicsQuality::High);
        events.emplace(*app);
    }
    void Start(int rows) {
        battle.emplace(rows);
        app->Attach(*battle->world);
        battle->Build();
        battle->StartBattle();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app->Frame(*battle->world, battle->world->fixedStep));
    }
    // World steps without drawing (the camera moves all the same).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) battle->world->Step();
    }
    CameraPosition* camera() { return battle->world->Instance<CameraPosition>(); }
    void Wheel(float notches) const {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = Sint32(notches);
        SDL_PushEvent(&e);
    }
    void Save(const char* name) {
        glm::ivec2 size;
        auto pixels = app->ReadPixels(&size);
        EXPECT_TRUE(Screenshot::SavePng(DesktopEnvironment::ScreenshotPath(name), pixels, size));
    }
};
}  // namespace

TEST_F(BattleView, TheWheelZoomsByTheFieldOfViewWithinItsLimits) {
    Start(1);
    Frames(2);
    Camera* lens = Camera::main(*battle->world);
    ASSERT_NE(lens, nullptr);
    const glm::vec2 middle = battle->world->screenSize * 0.5f;
    events->Move(middle);
    const float before = lens->fieldOfView;
    Wheel(2);  // away from the player: closer
    Frames(1);
    EXPECT_FLOAT_EQ(lens->fieldOfView, std::max(CameraPosition::kMinFieldOfView, before - 2 * CameraPosition::kWheelZoomStep));
    Wheel(-1);
    Frames(1);
    EXPECT_FLOAT_EQ(lens->fieldOfView, std::max(CameraPosition::kMinFieldOfView, before - 2 * CameraPosition::kWheelZoomStep) +
                                           CameraPosition::kWheelZoomStep);
    Wheel(30);
    Frames(1);
    EXPECT_FLOAT_EQ(lens->fieldOfView, CameraPosition::kMinFieldOfView);
    Save("battle_zoomed_in");
    Wheel(-30);
    Frames(1);
    EXPECT_FLOAT_EQ(lens->fieldOfView, CameraPosition::kMaxFieldOfView);
    Save("battle_zoomed_out");
}

TEST_F(BattleView, AClickOnAUnitFollowsItAndAClickBesideEveryUnitFramesTheBattleAgain) {
    Start(2);
    Steps(90);  // the camera glides to the armies
    Frames(1);
    CameraPosition* cam = camera();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->FramesBattle());
    // A unit of team 2, where it is drawn now.
    const CharacterState* target = nullptr;
    glm::vec2 at;
    for (const CharacterState* unit : *battle->world->Instance<CharacterListModel>()->Team2CharacterList()) {
        const glm::vec3 p = Camera::main(*battle->world)->WorldToScreenPoint(unit->transform().position() + glm::vec3(0, 1, 0));
        at = glm::vec2(p);
        const glm::vec2 screen = battle->world->screenSize;
        if (unit->IsDown() || p.z <= 0 || p.x < 20 || p.y < 20 || p.x > screen.x - 20 || p.y > screen.y - 20 || app->ui().PointerOverUI(at))
            continue;
        target = cam->UnitAt(at);
        if (target) break;
    }
    ASSERT_NE(target, nullptr);
    events->Click(at);
    Frames(1);
    ASSERT_EQ(cam->Followed(), target);
    Steps(120);
    Frames(1);
    if (!target->IsDown()) {
        EXPECT_NEAR(cam->Distance(), CameraPosition::kFollowDistance, 1.0f);
        const glm::vec3 focus = cam->Focus(), unit = target->transform().position();
        EXPECT_LT(glm::distance(glm::vec2(focus.x, focus.z), glm::vec2(unit.x, unit.z)), 2.0f);
        Save("battle_following");
    }
    // A point of the battlefield with no unit and no interface over it.
    std::optional<glm::vec2> empty;
    for (float y = 150.0f; y < 650.0f && !empty; y += 50.0f)
        for (float x = 100.0f; x < 1200.0f && !empty; x += 50.0f)
            if (!app->ui().PointerOverUI({x, y}) && !cam->UnitAt({x, y})) empty = glm::vec2(x, y);
    ASSERT_TRUE(empty);
    events->Click(*empty);
    Frames(1);
    EXPECT_EQ(cam->Followed(), nullptr);
    EXPECT_TRUE(cam->FramesBattle());
}

TEST_F(BattleView, DrawCallsPerFrameDoNotGrowWithTheArmies) {
    // Draw calls do not depend on the window's size: a small one draws faster.
    DesktopWindow& window = app->window();
    const glm::ivec2 size = window.WindowSize();
    window.SetSize(320, 180, false);
    for (GraphicsQuality quality : {GraphicsQuality::Low, GraphicsQuality::High}) {
        GraphicsSettings::SetQuality(quality);
        int most[2] = {0, 0}, marks[2] = {0, 0};
        const int rows[2] = {1, 6};
        for (int i = 0; i < 2; ++i) {
            Start(rows[i]);
            for (int frame = 0; frame < 60; ++frame) {
                Steps(3);
                Frames(1);
                most[i] = std::max(most[i], app->scene().stats().drawCalls);
                marks[i] = std::max(marks[i], app->scene().stats().overlayMarks);
            }
        }
        SCOPED_TRACE(int(quality));
        EXPECT_GT(marks[1], 4 * marks[0]);  // the larger battle drew far more bars and shots
        EXPECT_LE(most[1], SceneRenderer::kMostDrawCalls);
        EXPECT_LE(most[1], most[0] + 2);  // at most the shots' glow, which a small battle may lack
        EXPECT_GE(most[0], 4);
    }
    GraphicsSettings::SetQuality(GraphicsQuality::High);
    window.SetSize(size.x, size.y, false);
}

TEST_F(BattleView, EveryQualityDrawsTheSceneIntoTheWindow) {
    // The board, the ground and the sky cover the window behind the interface: most pixels of the
    // window's middle band are lit, whatever the quality (Low draws at half resolution).
    for (GraphicsQuality quality : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High}) {
        SCOPED_TRACE(int(quality));
        GraphicsSettings::SetQuality(quality);
        Start(1);
        Frames(3);
        glm::ivec2 size;
        const std::vector<unsigned char> pixels = app->ReadPixels(&size);
        ASSERT_EQ(pixels.size(), size_t(size.x) * size_t(size.y) * 4);
        int lit = 0, all = 0;
        for (int y = size.y / 3; y < 2 * size.y / 3; ++y)
            for (int x = 0; x < size.x; x += 4, ++all) {
                const unsigned char* p = &pixels[(size_t(y) * size.x + x) * 4];
                if (p[0] + p[1] + p[2] > 30) ++lit;
            }
        EXPECT_GT(lit, all * 3 / 4);
    }
    GraphicsSettings::SetQuality(GraphicsQuality::High);
}
