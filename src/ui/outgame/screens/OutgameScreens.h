#pragma once
#include <memory>

#include "ui/outgame/screens/OutgameScreenHooks.h"

class GameObject;
class ListCampaign;
class UIPopupCampaignSelect;
class UIPopupCoupon;
class UIPopupDailyReward;
class UIPopupLeaderBoard;
class UIPopupNews;
class UIPopupShop;
class UIPopupUnitDetailInfo;
class UIPopupWeeklyReward;
class UITabCampaignSelect;
class World;

// The outgame's shop, unit details, campaign selection, leaderboard, weekly reward, daily reward,
// coupon and news screens, built in one call by the outgame scene's builder:
//
//     OutgameScreens screens = OutgameScreens::Build(world, pageCanvas, popupCanvas);
//     mainPage->outGamePopupList = {optionPopup, screens.coupon, screens.shop, screens.campaignSelect,
//                                   screens.leaderBoard};
//     controller->popups.unitDetailInfo = screens.unitDetailInfo;
//     screens.hooks->startIngame = ...;   // see OutgameScreenHooks
//
// Every popup is created inactive under popupCanvas, laid out for a 1280x720 screen, in this
// order (later ones draw above): shop, unit details, campaign selection, leaderboard, weekly
// reward, daily reward, coupon, news. The campaign tab view (campaignTab) is created inactive under
// pageCanvas; a page shows it with SetActive(true) followed by AARefresh(). Either canvas may be
// null: the screens of that canvas are then not built (their pointers stay null).
struct OutgameScreens {
    UIPopupShop* shop = nullptr;
    UIPopupUnitDetailInfo* unitDetailInfo = nullptr;
    UIPopupCampaignSelect* campaignSelect = nullptr;
    UITabCampaignSelect* campaignTab = nullptr;
    UIPopupLeaderBoard* leaderBoard = nullptr;
    UIPopupWeeklyReward* weeklyReward = nullptr;
    UIPopupDailyReward* dailyReward = nullptr;
    UIPopupCoupon* coupon = nullptr;
    UIPopupNews* news = nullptr;
    std::shared_ptr<OutgameScreenHooks> hooks = std::make_shared<OutgameScreenHooks>();

    static OutgameScreens Build(World& world, GameObject* pageCanvas, GameObject* popupCanvas);
};
