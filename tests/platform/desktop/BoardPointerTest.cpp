#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "WindowEvents.h"
#include "match/BattleRules.h"
#include "platform/Device.h"
#include "platform/ui/Image.h"
#include "ui/camera/UIRectLayout.h"
#include "ui/camera/UIViewIngameJoystick.h"
#include "ui/ingame/HudFixture.h"

namespace {
constexpr const char* kFootMan = "CharacterHumanFootMan";

// The sandbox deployment screen in the game window, driven only by window events: every press
// goes through the desktop input path (interface first, then the game) as the player's would.
struct BoardPointer : ::testing::Test {
    HudFixture f{BattleType::SANDBOX};
    DesktopApp* app = nullptr;
    std::optional<WindowEvents> events;

    void SetUp() override {
        app = DesktopEnvironment::App();
        if (!app) GTEST_SKIP() << "no window: " << DesktopEnvironment::Why();
        app->Attach(*f.world);
        f.Load();
        ASSERT_EQ(Device::Platform(), DevicePlatform::DesktopDevelopment);
        LocalizationService::Instance()->SetCurrentLanguage("en");
        events.emplace(*app);
        f.spawn()->SetTeam1CostLimit(100000);
        ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, kFootMan));
        // The screen fades in over the first moments; the board takes touches once it is shown.
        for (int i = 0; i < 200 && UIManager::IsCanvasShowingIn(*f.world, UIManager::kFadeCanvas); ++i) Frame();
        ASSERT_FALSE(UIManager::IsCanvasShowingIn(*f.world, UIManager::kFadeCanvas));
        Frame();
    }
    void Frame() { ASSERT_TRUE(app->Frame(*f.world, f.world->fixedStep)); }

    // The tiles of board 1 whose squares (the full node width, gaps included) hold the point of
    // the board's plane seen at the screen point, worked out from the board's geometry alone: one
    // tile, or two or four for a point on their common border.
    std::vector<glm::ivec2> SquaresAt(glm::vec2 screen) {
        TileMaker* board = f.board(BattleRules::kTeam1Touchable);
        const Ray ray = Camera::main(*f.world)->ScreenPointToRay(screen);
        const float top = board->Tile(0, 0)->transform.position().y + 0.5f * TileMaker::kTileHeight;
        if (std::fabs(ray.direction.y) < 1e-6f) return {};
        const glm::vec3 p = ray.GetPoint((top - ray.origin.y) / ray.direction.y);
        const glm::vec3 corner = board->TileCenter(0, 0) - glm::vec3(board->nodeRadius, 0, board->nodeRadius);
        const auto cells = [&](float along) {
            const float at = along / board->nodeDiameter;
            std::vector<int> found{int(std::floor(at))};
            const float nearest = std::round(at);
            if (std::fabs(at - nearest) < 1e-3f) found = {int(nearest) - 1, int(nearest)};
            return found;
        };
        std::vector<glm::ivec2> squares;
        for (int x : cells(p.x - corner.x))
            for (int y : cells(p.z - corner.z))
                if (board->InRange(x, y)) squares.push_back({x, y});
        return squares;
    }
    // Where a point of tile (x, y)'s top face appears, at fractions (0..1) across its square.
    glm::vec2 ScreenOfSquare(int x, int y, float u, float v) {
        TileMaker* board = f.board(BattleRules::kTeam1Touchable);
        const glm::vec3 c = board->TileCenter(x, y);
        const float top = board->Tile(x, y)->transform.position().y + 0.5f * TileMaker::kTileHeight;
        const glm::vec3 p(c.x + (u - 0.5f) * board->nodeDiameter, top, c.z + (v - 0.5f) * board->nodeDiameter);
        return glm::vec2(Camera::main(*f.world)->WorldToScreenPoint(p));
    }
    std::vector<glm::ivec2> Occupied() {
        std::vector<glm::ivec2> found;
        TileMaker* board = f.board(BattleRules::kTeam1Touchable);
        for (int x = 0; x < board->gridSizeX; ++x)
            for (int y = 0; y < board->gridSizeY; ++y)
                if (board->TileInfoAt(x, y)->unit) found.push_back({x, y});
        return found;
    }
};

std::string Name(glm::ivec2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
}  // namespace

TEST_F(BoardPointer, ASingleClickAnywhereInATilesSquarePlacesOnThatTile) {
    // A grid of points across a block of 2 x 2 tiles: near every border (inside the gap between
    // the drawn tiles), between centre and border, and at the centres. Each click is a press and
    // release in separate frames, and again both in one frame.
    const float fractions[] = {0.01f, 0.2f, 0.5f, 0.8f, 0.99f};
    const glm::ivec2 block[] = {{3, 3}, {4, 3}, {3, 4}, {4, 4}, {0, 0}, {8, 8}};
    int clicks = 0;
    for (const bool oneFrame : {false, true})
        for (glm::ivec2 tile : block)
            for (float u : fractions)
                for (float v : fractions) {
                    if (oneFrame && (u == 0.2f || u == 0.8f || v == 0.2f || v == 0.8f)) continue;
                    const glm::vec2 p = glm::round(ScreenOfSquare(tile.x, tile.y, u, v));
                    const std::vector<glm::ivec2> squares = SquaresAt(p);
                    if (squares.empty()) continue;  // the pixel falls off the board
                    SCOPED_TRACE(Name(tile) + " at " + std::to_string(u) + ", " + std::to_string(v) + (oneFrame ? ", one frame" : ""));
                    if (oneFrame) {
                        events->Click(p);
                        Frame();
                    } else {
                        events->Move(p);
                        events->Button(p, true);
                        Frame();
                        events->Button(p, false);
                        Frame();
                    }
                    ++clicks;
                    const std::vector<glm::ivec2> occupied = Occupied();
                    EXPECT_EQ(occupied.size(), 1u);
                    if (occupied.size() == 1) {
                        EXPECT_NE(std::find(squares.begin(), squares.end(), occupied[0]), squares.end()) << Name(occupied[0]);
                    }
                    f.spawn()->DeleteAllOnBoard(1);
                    Frame();
                }
    EXPECT_GT(clicks, 100);
}

TEST_F(BoardPointer, TheMouseDragsTheStickPansTheCameraAndLeavesTheBoardAlone) {
    UIViewIngameJoystick* stick = f.hud()->board->joystick;
    ASSERT_NE(stick, nullptr);
    const UIRectLayout::Rect rect = UIRectLayout::ScreenRect(stick->bgImg->gameObject(), f.world->screenSize);
    const glm::vec2 centre = glm::round(rect.min + rect.size * 0.5f);
    const glm::vec2 rightEdge = glm::round(glm::vec2(rect.min.x + rect.size.x - 1.0f, centre.y));
    CameraPosition* camera = f.camera();
    const glm::vec3 start = camera->transform().position();

    events->Move(centre);
    events->Button(centre, true);
    Frame();
    EXPECT_TRUE(stick->IsHeld());
    events->Move(rightEdge);
    Frame();
    EXPECT_GT(stick->InputDirection().x, 0.9f);
    Frame();
    const glm::vec3 moved = camera->transform().position();
    EXPECT_GT(moved.x, start.x);  // full right pans right
    events->Button(rightEdge, false);
    Frame();
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->InputDirection(), glm::vec3(0.0f));
    Frame();
    EXPECT_EQ(camera->transform().position(), moved);  // released: the camera stays
    EXPECT_TRUE(Occupied().empty());
    EXPECT_EQ(f.roster()->Team1TotalCost(), 0);
}

TEST_F(BoardPointer, AQuickStrokeFillsEveryTileItCrossesBetweenFrames) {
    // The pointer is seen once a frame: a stroke across a row in two jumps of several tiles each.
    const int row = 4;
    const glm::vec2 points[] = {glm::round(ScreenOfSquare(1, row, 0.5f, 0.5f)), glm::round(ScreenOfSquare(5, row, 0.5f, 0.5f)),
                                glm::round(ScreenOfSquare(8, row, 0.5f, 0.5f))};
    events->Move(points[0]);
    events->Button(points[0], true);
    Frame();
    for (int i = 1; i < 3; ++i) {
        events->Move(points[i]);
        Frame();
    }
    events->Button(points[2], false);
    Frame();
    std::vector<glm::ivec2> expected;
    for (int x = 1; x <= 8; ++x) expected.push_back({x, row});
    std::vector<glm::ivec2> occupied = Occupied();
    const auto byX = [](glm::ivec2 a, glm::ivec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(occupied.begin(), occupied.end(), byX);
    EXPECT_EQ(occupied, expected);

    // A press and a quick move in the same frame: the stroke starts where the button went down.
    f.spawn()->DeleteAllOnBoard(1);
    Frame();
    const glm::vec2 from = glm::round(ScreenOfSquare(1, row + 1, 0.5f, 0.5f)), to = glm::round(ScreenOfSquare(6, row + 1, 0.5f, 0.5f));
    events->Move(from);
    events->Button(from, true);
    events->Move(to);
    Frame();
    events->Button(to, false);
    Frame();
    EXPECT_EQ(Occupied().size(), 6u);
    f.spawn()->DeleteAllOnBoard(1);
    Frame();

    // A new press starts afresh: nothing is swept from where the last one ended.
    const glm::vec2 lone = glm::round(ScreenOfSquare(1, row + 3, 0.5f, 0.5f));
    events->Click(lone);
    Frame();
    EXPECT_EQ(Occupied().size(), 1u);
}
