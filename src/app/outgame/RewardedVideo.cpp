/*
 * Shows a rewarded video and, when it was finished, runs the member function that stands for its
 * reward. The free coin reward continues as a chain: the backend grants the coins, an alert names
 * the amount, and accepting it reads the inventory again and redraws the pages. Each step that
 * waits shows the loading canvas and hides it in either answer. Callbacks that capture this are
 * passed through guard_.
 */
#include "app/outgame/RewardedVideo.h"

#include "app/InterstitialRewardedManager.h"
#include "app/outgame/OutgamePopups.h"
#include "backend/ServerNetworkManager.h"
#include "platform/Component.h"
#include "platform/LocalizationService.h"
#include "platform/World.h"
#include "ui/outgame/CallbackGuard.h"
#include "ui/outgame/OutgameUI.h"

RewardedVideo::RewardedVideo(Component& host, const CallbackGuard& guard, const OutgamePopups& popups)
    : host_(host), guard_(guard), popups_(popups) {}

void RewardedVideo::ShowNickNameChangeAds() { ShowRewardedVideo("nick_name_change", &RewardedVideo::OpenNicknamePopup); }

void RewardedVideo::ShowFreeCoinAds() { ShowRewardedVideo("free_coin", &RewardedVideo::ReceiveFreeCoin); }

void RewardedVideo::OpenNicknamePopup() { popups_.OpenNickname(); }

// onWatched is a pointer to the member to run after a finished video, which lets both kinds of
// video share the loading, the setup and the failure alert. eventType only goes on to ShowAds.
void RewardedVideo::ShowRewardedVideo(const char* eventType, void (RewardedVideo::*onWatched)()) {
    OutgameUI::ShowLoading(host_.world());
    InterstitialRewardedManager* ads = InterstitialRewardedManager::Instance();
    if (!ads) {
        // No callback will come on this path, so the canvas has to be hidden here.
        OutgameUI::HideLoading(host_.world());
        OutgameUI::AlertLocalized("UI.Message.no_ad_avail");
        return;
    }
    // The ad manager is initialised at the first video that needs it, and later calls skip this.
    if (!ads->isInited()) ads->Init();
    ads->ShowAds(eventType, guard_([this, onWatched](AdShowResult result) {
                     OutgameUI::HideLoading(host_.world());
                     if (result == AdShowResult::FINISHED)
                         (this->*onWatched)();
                     else
                         OutgameUI::AlertLocalized("UI.Message.no_ad_avail");
                 }));
}

void RewardedVideo::ReceiveFreeCoin() {
    // The video's callback has already hidden the canvas, so it is shown again for this request.
    OutgameUI::ShowLoading(host_.world());
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    server->ReceiveFreeCoin(guard_([this] {
                                OutgameUI::HideLoading(host_.world());
                                // The answer carries no amount, so it is read from the manager's
                                // freeCoin once the request has succeeded.
                                const int freeCoin = ServerNetworkManager::Instance()->freeCoin;
                                OutgameUI::Alert(OutgameUI::LocalizedFormat("UI.Message.thank_you_with_rewards",
                                                                            {LocalizationService::Instance()->Number(freeCoin)}),
                                                 guard_([this] { OnFreeCoinAlertAccepted(); }));
                            }),
                            guard_([this] {
                                // The video was watched but the coins did not arrive: say so, as
                                // for any other purchase that failed.
                                OutgameUI::HideLoading(host_.world());
                                OutgameUI::AlertLocalized("UI.Message.purchase_failed");
                            }));
}

void RewardedVideo::OnFreeCoinAlertAccepted() {
    OutgameUI::ShowLoading(host_.world());
    // The pages are redrawn only after the new inventory has arrived. If reading it fails, they
    // stay as they were and no alert is shown.
    ServerNetworkManager::Instance()->GetInventory(guard_([this] {
                                                       OutgameUI::HideLoading(host_.world());
                                                       OutgameUI::RefreshPages(host_.world());
                                                   }),
                                                   guard_([this] { OutgameUI::HideLoading(host_.world()); }));
}
