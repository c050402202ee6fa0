// How the outgame's popups and switches look: layout checks on widget state.
#include "OutgameFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "ui/UIPopup.h"
#include "ui/UIWidgets.h"
#include "ui/camera/UIRectLayout.h"
#include "ui/outgame/UIPageMain.h"
#include "ui/outgame/UIPageTopBar.h"
#include "ui/outgame/UIPopupOption.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"
#include "ui/outgame/screens/UIPopupShop.h"

namespace {
// SignIn leaves the main page uncovered, so that a test starts with no popup but those it opens.
// Both popups have to exist in the scene, open or not.
struct Looks : OutgameFixture {
    void SignIn() {
        SeedReturningGuest();
        StartGame();
        for (UIPopup* popup : std::initializer_list<UIPopup*>{Find<UIPopupNews>(), Find<UIPopupDailyReward>()}) popup->Close();
        Seconds(1.0f);
    }
};

// The comparisons are strict, so rectangles that only touch don't overlap: one spanning 0 to 10
// and one starting at 10 give 10 < 10, which is false.
bool Overlap(const UIRectLayout::Rect& a, const UIRectLayout::Rect& b) {
    return a.min.x < b.min.x + b.size.x && b.min.x < a.min.x + a.size.x && a.min.y < b.min.y + b.size.y && b.min.y < a.min.y + a.size.y;
}
}  // namespace

TEST_F(Looks, EveryPopupAndAlertIsOpaqueSoNothingUnderItReadsThrough) {
    SignIn();
    // Raises one alert with two answers and one without callbacks, so the loop below meets both
    // kinds.
    world->Instance<UIManager>()->ShowAlert(
        "question", [] {}, [] {}, false);
    world->Instance<UIManager>()->ShowAlert("notice", nullptr, nullptr, true);
    Steps(4);
    int popups = 0;
    for (UIPopup* popup : world->FindObjectsOfType<UIPopup>(true)) {
        SCOPED_TRACE(popup->gameObject()->name);
        const Image* panel = popup->gameObject()->GetComponent<Image>();
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(panel->color.a, 0.999f);
        ++popups;
    }
    // Keeps the test from passing because the search found too few popups to check.
    EXPECT_GE(popups, 8);
}

TEST_F(Looks, TheShopLeavesTheCoinBalanceInSight) {
    SignIn();
    Find<UIPageMain>()->OnShopButtonClick();
    Steps(4);
    ASSERT_TRUE(IsOpen<UIPopupShop>());
    UIPageTopBar* topBar = Find<UIPageTopBar>();
    ASSERT_NE(topBar, nullptr);
    // All three rectangles come from ReferenceRect, so they can be compared although the objects
    // have different parents.
    const UIRectLayout::Rect shop = UIRectLayout::ReferenceRect(Find<UIPopupShop>()->gameObject());
    const UIRectLayout::Rect coins = UIRectLayout::ReferenceRect(topBar->coinCount->gameObject());
    const UIRectLayout::Rect bar = UIRectLayout::ReferenceRect(topBar->gameObject());
    EXPECT_FALSE(Overlap(shop, coins));
    EXPECT_FALSE(Overlap(shop, bar));
    EXPECT_GE(shop.min.y, 0.0f);  // and it stays on the screen
}

TEST_F(Looks, ASwitchThatIsOffIsNotGreen) {
    // Stored before the start, so that the switch is already off when the options open.
    prefs->SetInt(OptionManager::kSoundKey, 0);
    SignIn();
    Find<UIPageMain>()->OnOptionButtonClick();
    Steps(4);
    UIPopupOption* popup = Find<UIPopupOption>();
    ASSERT_TRUE(IsOpen<UIPopupOption>());
    auto look = [](Toggle* toggle) { return toggle->gameObject()->GetComponent<Image>()->color; };
    ASSERT_FALSE(popup->soundToggle->isOn());
    EXPECT_NE(look(popup->soundToggle), UIPalette::kAccept);
    EXPECT_EQ(look(popup->bgmToggle), UIPalette::kAccept);
    const Color on = look(popup->bgmToggle), off = look(popup->soundToggle);
    // Measures how far green stands above the stronger of red and blue: (0.2, 0.8, 0.3) gives 0.5,
    // a grey gives 0.
    EXPECT_LT(off.g - std::max(off.r, off.b), on.g - std::max(on.r, on.b));  // no green cast when off
    ASSERT_TRUE(popup->soundToggle->Click());
    Steps(1);
    EXPECT_EQ(look(popup->soundToggle), UIPalette::kAccept);
    ASSERT_TRUE(popup->bgmToggle->Click());
    Steps(1);
    // Both switches share one off colour, here compared with the one taken from the sound switch
    // earlier.
    EXPECT_EQ(look(popup->bgmToggle), off);
}
