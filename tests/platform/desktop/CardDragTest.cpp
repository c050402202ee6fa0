#include <gtest/gtest.h>

#include <optional>

#include "DesktopFixture.h"
#include "WindowEvents.h"
#include "platform/ui/Image.h"
#include "ui/camera/UIRectLayout.h"
#include "ui/ingame/HudFixture.h"

namespace {
constexpr const char* kFootMan = "CharacterHumanFootMan";
constexpr const char* kPeasant = "CharacterHumanPeasant";

// Unit cards dragged from the deployment bar onto the board in the game window, driven only by
// window events through the desktop input path, as the player's mouse would.
struct CardDrag : ::testing::Test {
    HudFixture f{BattleType::SANDBOX};
    DesktopApp* app = nullptr;
    std::optional<WindowEvents> events;

    void SetUp() override {
        app = DesktopEnvironment::App();
        if (!app) GTEST_SKIP() << "no window: " << DesktopEnvironment::Why();
        app->Attach(*f.world);
        f.Load();
        LocalizationService::Instance()->SetCurrentLanguage("en");
        events.emplace(*app);
        f.spawn()->SetTeam1CostLimit(100000);
        for (int i = 0; i < 200 && UIManager::IsCanvasShowingIn(*f.world, UIManager::kFadeCanvas); ++i) Frame();
        ASSERT_FALSE(UIManager::IsCanvasShowingIn(*f.world, UIManager::kFadeCanvas));
        Frame();
    }
    void Frame() { ASSERT_TRUE(app->Frame(*f.world, f.world->fixedStep)); }
    ButtonInfoUnitSelect* Card(const char* id) { return f.UnitButton(Camp::ALLIANCE, UnitClass::MELEE, id); }
    glm::vec2 CentreOf(const Component* widget) {
        const UIRectLayout::Rect r = UIRectLayout::ScreenRect(widget->gameObject(), f.world->screenSize);
        return glm::round(r.min + r.size * 0.5f);
    }
    // Press at from, move there in steps with a frame each, release at to.
    void Drag(glm::vec2 from, glm::vec2 to, std::function<void()> midway = {}) {
        events->Move(from);
        events->Button(from, true);
        Frame();
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i) {
            events->Move(glm::round(from + (to - from) * (float(i) / kSteps)));
            Frame();
            if (i == kSteps / 2 && midway) midway();
        }
        events->Button(to, false);
        Frame();
        Frame();
    }
    int Cost(const char* id) { return f.world->Instance<UnitDataManager>()->GetUnitCost(Camp::ALLIANCE, id); }
};
}  // namespace

TEST_F(CardDrag, ACardDroppedOnAFreeTileChoosesItsUnitAndPlacesItThere) {
    ButtonInfoUnitSelect* footman = Card(kFootMan);
    ASSERT_TRUE(HudFixture::Shown(footman));  // the melee cards show from the start
    ASSERT_TRUE(f.spawn()->CurrentSelectedUnitId.empty());
    const glm::vec2 target = glm::round(f.ScreenOf(1, 4, 4));
    Drag(CentreOf(footman), target, [&] {
        EXPECT_TRUE(HudFixture::Shown(f.hud()->board->dragGhost));  // the card's picture follows the pointer
        EXPECT_EQ(f.hud()->board->dragGhost->sprite, footman->unitThumbnail->sprite);
        EXPECT_EQ(f.roster()->Team1TotalCost(), 0);  // nothing is placed on the way
    });
    EXPECT_FALSE(HudFixture::Shown(f.hud()->board->dragGhost));
    ASSERT_NE(f.tile(1, 4, 4)->unit, nullptr);
    EXPECT_EQ(f.roster()->Team1TotalCost(), Cost(kFootMan));
    EXPECT_EQ(f.spawn()->CurrentSelectedUnitId, kFootMan);
    EXPECT_EQ(f.hud()->deployment->lastSelectUnitButton, footman);
    ASSERT_EQ(f.inter->LastBattlePlayLog.deploymentList.size(), 1u);
    EXPECT_EQ(f.inter->LastBattlePlayLog.deploymentList[0].characterId, kFootMan);

    // Dropped on the unit that stands there: it stays, nothing else is placed.
    Drag(CentreOf(Card(kPeasant)), target);
    EXPECT_NE(f.tile(1, 4, 4)->unit, nullptr);
    EXPECT_EQ(f.roster()->Team1TotalCost(), Cost(kFootMan));
    // Released back over the bar: nothing.
    Drag(CentreOf(Card(kPeasant)), CentreOf(Card(kFootMan)));
    EXPECT_EQ(f.roster()->Team1TotalCost(), Cost(kFootMan));
    EXPECT_EQ(f.spawn()->CurrentSelectedUnitId, kFootMan);

    // A plain click still chooses the card, and a click on the board places it.
    events->Click(CentreOf(Card(kPeasant)));
    Frame();
    EXPECT_EQ(f.spawn()->CurrentSelectedUnitId, kPeasant);
    events->Click(glm::round(f.ScreenOf(1, 6, 4)));
    Frame();
    EXPECT_EQ(f.roster()->Team1TotalCost(), Cost(kFootMan) + Cost(kPeasant));
}
