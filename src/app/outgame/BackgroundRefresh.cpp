/*
 * Chains three backend reads, each started by the success callback of the one before, and redraws
 * the pages after the last. A failure at any step ends the chain in OutgameSignIn::OnLogInFailure,
 * so the pages are not redrawn from here after a partial refresh. The callbacks go through the
 * guard because they use the host and the sign-in object, which belong to the scene.
 */
#include "app/outgame/BackgroundRefresh.h"

#include <string>

#include "app/outgame/OutgameSignIn.h"
#include "backend/ServerNetworkManager.h"
#include "platform/Component.h"
#include "platform/World.h"
#include "ui/outgame/CallbackGuard.h"
#include "ui/outgame/OutgameUI.h"

BackgroundRefresh::BackgroundRefresh(Component& host, const CallbackGuard& guard, OutgameSignIn& signIn)
    : host_(host), guard_(guard), signIn_(signIn) {}

void BackgroundRefresh::RefreshForApplicationRefocused() {
    // While the canvas shows, OutgameController::IsIdle is false, so another resume does not start
    // a second chain during this wait.
    OutgameUI::ShowLoading(host_.world());
    ServerNetworkManager::Instance()->GetTitleData(guard_([this] {
                                                       OutgameUI::HideLoading(host_.world());
                                                       RefreshInventoryAfterRefocus();
                                                   }),
                                                   guard_([this](const std::string& reason) { signIn_.OnLogInFailure(reason); }));
}

void BackgroundRefresh::RefreshInventoryAfterRefocus() {
    // Unlike the title data request, the failure callbacks for inventory and rank receive no
    // reason, so both pass on the fixed "network".
    ServerNetworkManager::Instance()->GetInventory(guard_([this] {
                                                       OutgameUI::HideLoading(host_.world());
                                                       RefreshRankAfterRefocus();
                                                   }),
                                                   guard_([this] { signIn_.OnLogInFailure("network"); }));
}

void BackgroundRefresh::RefreshRankAfterRefocus() {
    ServerNetworkManager::Instance()->GetRank(guard_([this] {
                                                  OutgameUI::HideLoading(host_.world());
                                                  OutgameUI::RefreshPages(host_.world());
                                              }),
                                              guard_([this] { signIn_.OnLogInFailure("network"); }));
}
