#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "match/BattleTypes.h"
#include "platform/Log.h"
#include "ui/outgame/screens/ShopType.h"

// What the outgame screens ask of the rest of the outgame scene. The scene builder fills these
// after OutgameScreens::Build (the screens share one instance, so a later assignment reaches all
// of them). A missing hook is skipped with a warning in the log.
//
//     OutgameScreens screens = OutgameScreens::Build(world, pageCanvas, popupCanvas);
//     screens.hooks->purchaseUnitItem = [controller](ShopType t, const std::string& id, bool free) {
//         controller->PurchaseUnitItem(t, id, free);
//     };
//     screens.hooks->startIngame = [controller](BattleType type) { controller->StartIngame(type); };
//     screens.hooks->refreshTopBar = [&world] { if (auto* bar = world.FindObjectOfType<UIPageTopBar>()) bar->Refresh(); };
//     screens.hooks->refreshMainPage = [&world] { if (auto* page = world.FindObjectOfType<UIPageMain>()) page->Refresh(); };
struct OutgameScreenHooks {
    // Buys unit `id` of the shop list `type`, or raises its level (the shop's buy and level-up buttons).
    std::function<void(ShopType type, const std::string& id, bool isFreeUpgrade)> purchaseUnitItem;
    // Starts a battle of that type (a campaign button, after the choice was stored).
    std::function<void(BattleType battleType)> startIngame;
    // Redraws the top bar (weekly reward closed, daily reward and coupon accepted).
    std::function<void()> refreshTopBar;
    // Redraws the main page (daily reward and coupon accepted).
    std::function<void()> refreshMainPage;

    // Calls the hook with the arguments; false (and a warning naming `where`) when it is not set.
    template <typename Signature, typename... Args>
    static bool Call(const std::shared_ptr<OutgameScreenHooks>& hooks, std::function<Signature> OutgameScreenHooks::*hook,
                     const char* where, Args&&... args) {
        if (!hooks || !((*hooks).*hook)) {
            Log::Warning(std::string(where) + ": the outgame hook is not set");
            return false;
        }
        ((*hooks).*hook)(std::forward<Args>(args)...);
        return true;
    }
};
