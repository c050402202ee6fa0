#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/ObjectTemplate.h"
#include "ui/UIPopup.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"
#include "ui/outgame/screens/ScreenLifetime.h"

class Button;
class GameObject;
class ListItemReward;
class Text;

// The daily reward board: five days of coins, the days before today's slot (DailyCount) claimed,
// the days after it locked. The claim button asks the backend for today's reward; on success the
// popup closes at once and the thank-you alert, when accepted, refreshes the balances.
class UIPopupDailyReward : public UIPopup {
public:
    static constexpr int kDays = 5;

    GameObject* listItemRewardParent = nullptr;  // the day rows' container (a UIGridLayout on it places them)
    ObjectTemplatePtr listItemReward;            // builds one ListItemReward under its parent
    Text* claimButtonText = nullptr;
    Button* claimButton = nullptr;
    // Coins of day 1 to day 5; must match what the backend's daily reward grants.
    // Shown until the backend says its board (title data "daily_reward_coins").
    std::array<int, kDays> rewardCoinList{100, 150, 200, 300, 500};
    std::shared_ptr<OutgameScreenHooks> hooks;

    void Open() override;
    void Close() override;
    void OnClaimButtonClick();

    std::vector<ListItemReward*> Rows() const;
    bool claiming() const { return claiming_; }

private:
    void BuildBoard();
    void DestroyRows();
    void OnClaimed(int rewardCoin);
    void OnClaimFailed();
    bool claiming_ = false;
    ScreenLifetime lifetime_;
};
