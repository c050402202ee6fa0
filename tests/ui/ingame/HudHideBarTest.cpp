/*
 * Checks that the two clear buttons and the spawn mode button do not depend on the top bar. Hiding
 * the bar must leave them visible, clickable and clear of the button that brings the bar back.
 * Starting the battle must remove them even if the bar was hidden before. Positions are compared
 * as screen rectangles, and the working of the buttons is checked through the tiles and the mode
 * label.
 */
#include "HudFixture.h"
#include "platform/ui/RectTransform.h"
#include "ui/camera/UIRectLayout.h"

namespace {
constexpr const char* kFootMan = "CharacterHumanFootMan";

// The sandbox HUD in English with one unit chosen and a unit on each board.
struct HideBar : ::testing::Test {
    HudFixture f{BattleType::SANDBOX};
    UIViewIngameHUD* hud = nullptr;
    void SetUp() override {
        f.Load();
        LocalizationService::Instance()->SetCurrentLanguage("en");
        hud = f.hud();
        f.spawn()->SetTeam1CostLimit(10000);
        f.spawn()->SetTeam2CostLimit(10000);
        // Hiding the bar does not drop this choice, so the taps made later with the bar away still
        // have a unit to place.
        ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, kFootMan));
    }
    std::vector<Button*> BoardTools() {
        return {hud->board->team1BoardClearButton, hud->board->spawnModeSelcetButton, hud->board->team2BoardClearButton};
    }
    UIRectLayout::Rect RectOf(const Component* c) { return UIRectLayout::ScreenRect(c->gameObject(), f.world->screenSize); }
    // Two rectangles overlap when their ranges cross on both axes. The comparisons are strict, so
    // touching edges do not count: 0 to 10 and 10 to 20 fail at 10 < 10.
    static bool Overlap(const UIRectLayout::Rect& a, const UIRectLayout::Rect& b) {
        return a.min.x < b.min.x + b.size.x && b.min.x < a.min.x + a.size.x && a.min.y < b.min.y + b.size.y && b.min.y < a.min.y + a.size.y;
    }
};
}  // namespace

TEST_F(HideBar, HidingTheBarKeepsTheBoardToolsOnScreenAndWorking) {
    hud->deployment->hideTopBarButton->Click();
    ASSERT_FALSE(HudFixture::Shown(hud->deployment->topPanel));
    ASSERT_FALSE(HudFixture::Shown(hud->deployment->uiUnitStatMenu));
    const UIRectLayout::Rect screen{{0.0f, 0.0f}, f.world->screenSize};
    for (Button* tool : BoardTools()) {
        SCOPED_TRACE(tool->gameObject()->name);
        EXPECT_TRUE(HudFixture::Shown(tool));
        EXPECT_TRUE(tool->IsInteractable());
        const UIRectLayout::Rect r = RectOf(tool);
        // Any overlap with the screen passes, so this catches a tool that moved away with the bar,
        // not one that is partly cut off.
        EXPECT_TRUE(Overlap(r, screen));
        EXPECT_FALSE(Overlap(r, RectOf(hud->deployment->showTopBarButton)));
    }

    // The placement mode changes and the boards clear while the bar is away.
    const std::string mode = hud->board->spawnModeText->text;
    EXPECT_TRUE(hud->board->spawnModeSelcetButton->Click());
    EXPECT_NE(hud->board->spawnModeText->text, mode);
    // There are three modes, so the click above and these two complete the circle. The taps that
    // follow need the first mode back, because the clearing mode would place nothing.
    hud->board->spawnModeSelcetButton->Click();
    hud->board->spawnModeSelcetButton->Click();  // once round: back to the first mode
    ASSERT_EQ(hud->board->spawnModeText->text, mode);
    f.Tap(1, 3, 3);
    f.Tap(2, 3, 3);
    ASSERT_NE(f.tile(1, 3, 3)->unit, nullptr);
    ASSERT_NE(f.tile(2, 3, 3)->unit, nullptr);
    EXPECT_TRUE(hud->board->team1BoardClearButton->Click());
    EXPECT_TRUE(hud->board->team2BoardClearButton->Click());
    EXPECT_EQ(f.tile(1, 3, 3)->unit, nullptr);
    EXPECT_EQ(f.tile(2, 3, 3)->unit, nullptr);

    hud->deployment->showTopBarButton->Click();
    EXPECT_TRUE(HudFixture::Shown(hud->deployment->topPanel));
    for (Button* tool : BoardTools()) EXPECT_TRUE(HudFixture::Shown(tool)) << tool->gameObject()->name;
}

TEST_F(HideBar, TheBattleLayoutPutsTheBoardToolsAwayWithTheBar) {
    // Both teams need a unit, since the start button refuses to begin a battle with nobody
    // deployed.
    f.Tap(1, 2, 2);
    f.Tap(2, 2, 2);
    hud->deployment->hideTopBarButton->Click();
    ASSERT_TRUE(hud->buttons->startButton->Click());
    // The bar was already hidden before the start, so the battle layout has to switch the tools
    // off itself.
    for (Button* tool : BoardTools()) EXPECT_FALSE(HudFixture::Shown(tool)) << tool->gameObject()->name;
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->topPanel));
}
