#pragma once
#include <functional>
#include <string>

#include "platform/AdService.h"
#include "platform/Component.h"

// Plays rewarded videos, one request at a time: ShowAds answers its callback exactly once with how
// the video ended, and the caller grants its reward only for FINISHED. Provider A serves in the
// development environment and whenever its "rewardedVideo" placement is ready; otherwise provider B
// loads a video for the platform's ad unit, with the music silenced while it plays. Every accepted
// request sends the analytics event "ads_rewarded" with its type ("cost_plus", "nick_name_change",
// "free_coin"). Application-wide manager: InterstitialRewardedManager::Instance().
class InterstitialRewardedManager : public Component {
public:
    static constexpr const char* kPlacement = "rewardedVideo";
    static constexpr const char* kAnalyticsEvent = "ads_rewarded";
    static constexpr const char* kUnexpectedPlatformAdUnit = "unexpected_platform";

    InterstitialRewardedManager() { receivesUpdates_ = false; }

    static InterstitialRewardedManager* Instance();

    // Takes provider B's video object and listens to it; later calls do nothing.
    void Init();
    bool isInited() const { return isInited_; }

    // Refused (logged, never answered) while another request is pending. A null callback is
    // allowed: the request still runs and blocks others until its video has ended.
    void ShowAds(const std::string& eventType, std::function<void(AdShowResult)> onComplete);
    bool IsPending() const { return isPending_; }

    // The ad unit provider B loads: on Android the backend client's setting androidRewardedAdUnitId
    // (ServerNetworkManager; "" without one), elsewhere "unexpected_platform".
    std::string AdUnitId() const;

    void OnDestroy() override;

private:
    bool UsesProviderA() const;
    void ShowWithProviderA();
    void ShowWithProviderB();
    void Answer(AdShowResult result);
    void RestoreMusic();

    void OnLoaded();
    void OnFailed(const std::string& message);
    void OnRewarded(const std::string& rewardType);
    void OnClosed();

    RewardedVideoAd* interstitialRewarded_ = nullptr;
    std::function<void(AdShowResult)> pendingCallback_;
    bool isPending_ = false;
    bool isInited_ = false;
    int subscriptions_[4] = {0, 0, 0, 0};
};
