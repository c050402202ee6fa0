/*
 * Rebuilds the five day rows at each opening and runs the claim. A successful claim closes the
 * popup straight away, while the balance refresh waits for the thank-you alert to be accepted.
 * That later step therefore works from its own copies of the world pointer and the hooks and not
 * from the popup. claiming_ covers only the reward request and is cleared by both of its
 * callbacks.
 */
#include "ui/outgame/screens/UIPopupDailyReward.h"

#include <algorithm>

#include <string>

#include "backend/ServerNetworkManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "ui/UIGridLayout.h"
#include "ui/UIServices.h"
#include "ui/outgame/screens/ListItemReward.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

void UIPopupDailyReward::Open() {
    UIPopup::Open();
    if (claimButtonText) claimButtonText->text = UIServices::Localized("UI.DailyRewardPopup.Claim");
    BuildBoard();
}

void UIPopupDailyReward::BuildBoard() {
    // Rows left from an earlier opening go first, otherwise the board would show more than five
    // days.
    DestroyRows();
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    // Without a server today is slot 0: the first day is open and the other four are locked.
    const int today = server ? server->DailyCount() : 0;
    // The amounts the backend pays, when its title data said them.
    if (server && server->dailyRewardCoins.size() == size_t(kDays))
        std::copy(server->dailyRewardCoins.begin(), server->dailyRewardCoins.end(), rewardCoinList.begin());
    // Copied only when the sizes match exactly, since the target array has a fixed five entries;
    // otherwise the amounts already held stay in use.
    if (!listItemReward || !listItemRewardParent) return;
    for (int i = 0; i < kDays; ++i) {
        GameObject* object = listItemReward->Instantiate(world(), listItemRewardParent);
        auto* row = object ? object->GetComponent<ListItemReward>() : nullptr;
        // The last two arguments are the claimed and locked flags, and the day number shown starts
        // at 1. With today = 2, days 1 and 2 are claimed, day 3 is neither, and days 4 and 5 are
        // locked.
        if (row) row->UpdateEntity(i + 1, rewardCoinList[size_t(i)], i<today, i> today);
    }
    if (auto* grid = listItemRewardParent->GetComponent<UIGridLayout>()) grid->Arrange();
}

void UIPopupDailyReward::Close() {
    // A call during the opening or closing phase does nothing, so the rows are not removed from a
    // popup that is still in transition.
    if (isOpening || isClosing) return;
    DestroyRows();
    UIPopup::Close();
}

void UIPopupDailyReward::OnClaimButtonClick() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (claiming_ || !server) return;  // one claim at a time
    claiming_ = true;
    UIServices::ShowLoading(world());
    server->RequestDailyReward(lifetime_.Guard([this](int rewardCoin) { OnClaimed(rewardCoin); }),
                               lifetime_.Guard([this] { OnClaimFailed(); }));
}

void UIPopupDailyReward::OnClaimed(int rewardCoin) {
    claiming_ = false;
    UIServices::HideLoading(world());
    // The alert's callback runs after Close, so it captures these locals and never this. The world
    // must outlive the alert, as it is held by plain pointer.
    World* world = &this->world();
    std::shared_ptr<OutgameScreenHooks> sharedHooks = hooks;
    const std::string text = UIServices::LocalizedFormat("UI.Message.thank_you_with_rewards", {UIServices::Number(rewardCoin)});
    UIServices::Alert(text, [world, sharedHooks] {
        UIServices::ShowLoading(*world);
        ServerNetworkManager* server = ServerNetworkManager::Instance();
        if (!server) {
            UIServices::HideLoading(*world);
            return;
        }
        server->GetInventory(
            [world, sharedHooks] {
                UIServices::HideLoading(*world);
                OutgameScreenHooks::Call(sharedHooks, &OutgameScreenHooks::refreshTopBar, "UIPopupDailyReward.OnClaimed");
                OutgameScreenHooks::Call(sharedHooks, &OutgameScreenHooks::refreshMainPage, "UIPopupDailyReward.OnClaimed");
            },
            [world] { UIServices::HideLoading(*world); });
    });
    Close();
}

void UIPopupDailyReward::OnClaimFailed() {
    claiming_ = false;
    Log::Warning("UIPopupDailyReward.OnClaimButtonClick: the daily reward request failed");
    UIServices::HideLoading(world());
    UIServices::AlertLocalized("UI.Message.daily_reward_failed");
}

std::vector<ListItemReward*> UIPopupDailyReward::Rows() const {
    std::vector<ListItemReward*> rows;
    if (!listItemRewardParent) return rows;
    // Children already marked destroyed are left out, so that no row is destroyed twice.
    for (Transform* child : listItemRewardParent->transform.children())
        if (auto* row = child->gameObject()->GetComponent<ListItemReward>(); row && !child->gameObject()->destroyed()) rows.push_back(row);
    return rows;
}

void UIPopupDailyReward::DestroyRows() {
    // Rows() returns a separate vector, so destroying objects does not disturb a loop over the
    // parent's child list.
    for (ListItemReward* row : Rows()) world().DestroyImmediate(row->gameObject());
}
