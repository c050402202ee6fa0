/*
 * Assembles the outgame screens by calling the shop, campaign, rank and reward builders in turn
 * and gathering the pointers they return in one struct. The hooks object exists as soon as the
 * struct is constructed, and the builders that need it are handed the same shared_ptr, so
 * callbacks filled in after Build still reach the screens holding it.
 */
#include "ui/outgame/screens/OutgameScreens.h"

#include "ui/outgame/screens/CampaignScreenBuilder.h"
#include "ui/outgame/screens/RankScreenBuilder.h"
#include "ui/outgame/screens/RewardScreenBuilder.h"
#include "ui/outgame/screens/ShopScreenBuilder.h"
#include "ui/outgame/screens/UIPopupShop.h"

OutgameScreens OutgameScreens::Build(World& world, GameObject* pageCanvas, GameObject* popupCanvas) {
    OutgameScreens screens;
    if (popupCanvas) {
        screens.shop = ShopScreenBuilder::BuildShop(world, popupCanvas, screens.hooks);
        screens.unitDetailInfo = ShopScreenBuilder::BuildUnitDetailInfo(world, popupCanvas);
        // The shop is created first so that the detail popup draws above it, hence the link is set
        // here.
        screens.shop->unitDetailInfo = screens.unitDetailInfo;
        screens.campaignSelect = CampaignScreenBuilder::BuildPopup(world, popupCanvas, screens.hooks);
        screens.leaderBoard = RankScreenBuilder::BuildLeaderBoard(world, popupCanvas);
        screens.weeklyReward = RankScreenBuilder::BuildWeeklyReward(world, popupCanvas, screens.hooks);
        screens.dailyReward = RewardScreenBuilder::BuildDailyReward(world, popupCanvas, screens.hooks);
        screens.coupon = RewardScreenBuilder::BuildCoupon(world, popupCanvas, screens.hooks);
        screens.news = RewardScreenBuilder::BuildNews(world, popupCanvas);
    }
    if (pageCanvas) screens.campaignTab = CampaignScreenBuilder::BuildTabView(world, pageCanvas, screens.hooks);
    return screens;
}
