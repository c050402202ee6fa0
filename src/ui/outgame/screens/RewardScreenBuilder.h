#pragma once
#include <memory>

#include "platform/ObjectTemplate.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

class GameObject;
class UIPopupCoupon;
class UIPopupDailyReward;
class UIPopupNews;
class World;

// Lays out the daily reward popup with its day template, the coupon popup and the news popup.
class RewardScreenBuilder {
public:
    static UIPopupDailyReward* BuildDailyReward(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks);
    static UIPopupCoupon* BuildCoupon(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks);
    static UIPopupNews* BuildNews(World& world, GameObject* popupCanvas);
    // One ListItemReward day, 172 x 200 reference pixels.
    static ObjectTemplatePtr DayTemplate();
};
