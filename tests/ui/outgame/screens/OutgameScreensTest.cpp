/*
 * Checks the result of OutgameScreens::Build as a whole: where each screen hangs, that it starts
 * inactive, and that every popup can be opened and closed by its own button. A second test builds
 * without canvases and expects null screens but a usable hooks object.
 */
#include "ScreensFixture.h"
#include "ui/UIPopup.h"
#include "ui/outgame/screens/UIPopupCampaignSelect.h"
#include "ui/outgame/screens/UIPopupCoupon.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupLeaderBoard.h"
#include "ui/outgame/screens/UIPopupNews.h"
#include "ui/outgame/screens/UIPopupShop.h"
#include "ui/outgame/screens/UIPopupUnitDetailInfo.h"
#include "ui/outgame/screens/UIPopupWeeklyReward.h"
#include "ui/outgame/screens/UITabCampaignSelect.h"

using namespace screens_test;

TEST_F(ScreensFixture, BuildPlacesEveryPopupClosedOnThePopupCanvasInDrawingOrder) {
    std::vector<UIPopup*> popups = {screens.shop,         screens.unitDetailInfo, screens.campaignSelect, screens.leaderBoard,
                                    screens.weeklyReward, screens.dailyReward,    screens.coupon,         screens.news};
    GameObject* popupCanvas = canvases.popupCanvas->gameObject();
    // Starting below zero lets the first popup sit at sibling index 0. Each later one needs a
    // higher index, and so is drawn over those before it.
    int lastIndex = -1;
    for (UIPopup* popup : popups) {
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->gameObject()->parentObject(), popupCanvas);
        EXPECT_FALSE(popup->gameObject()->activeSelf()) << popup->gameObject()->name;
        EXPECT_GT(popup->gameObject()->transform.GetSiblingIndex(), lastIndex) << popup->gameObject()->name;
        lastIndex = popup->gameObject()->transform.GetSiblingIndex();
    }
    // The shop holds a pointer to the very detail popup built beside it, not to a second one.
    EXPECT_EQ(screens.shop->unitDetailInfo, screens.unitDetailInfo);
    ASSERT_NE(screens.campaignTab, nullptr);
    EXPECT_EQ(screens.campaignTab->gameObject()->parentObject(), pageCanvas);
    EXPECT_FALSE(screens.campaignTab->gameObject()->activeSelf());

    // each popup opens and closes with the framework, its close button included
    for (UIPopup* popup : popups) {
        SCOPED_TRACE(popup->gameObject()->name);
        // The qualified call skips any override of Open, so a popup that loads data first, such as
        // the leaderboard, opens here without a backend reply.
        popup->UIPopup::Open();
        Steps();
        ASSERT_TRUE(popup->IsOpen());
        Transform* close = popup->gameObject()->transform.Find("Close Button");
        Transform* ok = popup->gameObject()->transform.Find("OK Button");
        // A popup may name its closing button either way; "Close Button" wins if both exist.
        Transform* button = close ? close : ok;
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->gameObject()->GetComponent<Button>()->Click());
        Steps();
        EXPECT_FALSE(popup->gameObject()->activeSelf());
    }
}

TEST(OutgameScreensBuild, WithoutCanvasesNothingIsBuilt) {
    World world;
    OutgameScreens screens = OutgameScreens::Build(world, nullptr, nullptr);
    EXPECT_EQ(screens.shop, nullptr);
    EXPECT_EQ(screens.campaignTab, nullptr);
    // The hooks exist even then, so a caller can assign its callbacks without checking for null.
    EXPECT_NE(screens.hooks, nullptr);
}
