/*
 * Funnels two advertising providers into one answer per accepted request. ShowAds stores the
 * callback, marks the request pending and picks a provider: A reports through the callback given
 * to Show, B through the events that Init subscribed to. Both routes meet in Answer, where the
 * first result clears the pending state and later events of the same video are dropped.
 */
#include "app/InterstitialRewardedManager.h"

#include "app/OptionManager.h"
#include "app/SoundManager.h"
#include "backend/ServerNetworkManager.h"
#include "platform/AnalyticsService.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/World.h"

InterstitialRewardedManager* InterstitialRewardedManager::Instance() { return World::Current().Instance<InterstitialRewardedManager>(); }

void InterstitialRewardedManager::Init() {
    if (isInited_) return;
    Log::Info("InterstitialRewardedManager.InitIntestitial");
    // Provider B may be missing. Initialisation still counts as done then, and requests routed to
    // B are answered FAILED.
    interstitialRewarded_ = AdService::Current().ProviderB();
    if (interstitialRewarded_) {
        subscriptions_[0] = interstitialRewarded_->onAdLoaded.Subscribe([this] { OnLoaded(); });
        subscriptions_[1] = interstitialRewarded_->onAdFailedToLoad.Subscribe([this](const std::string& m) { OnFailed(m); });
        subscriptions_[2] = interstitialRewarded_->onAdClosed.Subscribe([this] { OnClosed(); });
        subscriptions_[3] = interstitialRewarded_->onAdRewarded.Subscribe([this](const std::string& t) { OnRewarded(t); });
    }
    isInited_ = true;
}

// The handlers capture this, so they must be gone before the object is. Without a provider B
// object nothing was subscribed.
void InterstitialRewardedManager::OnDestroy() {
    if (!interstitialRewarded_) return;
    interstitialRewarded_->onAdLoaded.Unsubscribe(subscriptions_[0]);
    interstitialRewarded_->onAdFailedToLoad.Unsubscribe(subscriptions_[1]);
    interstitialRewarded_->onAdClosed.Unsubscribe(subscriptions_[2]);
    interstitialRewarded_->onAdRewarded.Unsubscribe(subscriptions_[3]);
    interstitialRewarded_ = nullptr;
}

std::string InterstitialRewardedManager::AdUnitId() const {
    if (Device::Platform() != DevicePlatform::Android) return kUnexpectedPlatformAdUnit;
    ServerNetworkManager* server = world().Instance<ServerNetworkManager>();
    return server ? server->androidRewardedAdUnitId : std::string();
}

// In development A is chosen even when its placement is not ready; ShowWithProviderA then answers
// FAILED instead of falling back to B.
bool InterstitialRewardedManager::UsesProviderA() const {
    return Device::Platform() == DevicePlatform::DesktopDevelopment || AdService::Current().ProviderA().IsReady(kPlacement);
}

void InterstitialRewardedManager::ShowAds(const std::string& eventType, std::function<void(AdShowResult)> onComplete) {
    if (isPending_) {
        Log::Warning("InterstitialRewardedManager: Already trying to show ads!");
        return;
    }
    Init();
    // Must be set before a provider is called: a provider that is not ready answers within this
    // very call, and Answer ignores results while nothing is pending.
    isPending_ = true;
    pendingCallback_ = std::move(onComplete);
    const bool providerA = UsesProviderA();
    AnalyticsService::Current().CustomEvent(kAnalyticsEvent, {{"type", eventType}});
    if (providerA)
        ShowWithProviderA();
    else
        ShowWithProviderB();
}

void InterstitialRewardedManager::Answer(AdShowResult result) {
    if (!isPending_) return;
    // The callback is moved out and the pending state cleared before it runs, so the callback may
    // itself call ShowAds for a new request.
    auto callback = std::move(pendingCallback_);
    pendingCallback_ = nullptr;
    isPending_ = false;
    if (callback) callback(result);
}

// ---------------------------------------------------------------- provider A

void InterstitialRewardedManager::ShowWithProviderA() {
    Log::Info("InterstitialRewardedManager.ShowAds: provider A");
    PlacementAdProvider& provider = AdService::Current().ProviderA();
    if (!provider.IsReady(kPlacement)) {
        Answer(AdShowResult::FAILED);
        return;
    }
    provider.Show(kPlacement, [this](AdShowResult result) { Answer(result); });
}

// ---------------------------------------------------------------- provider B

void InterstitialRewardedManager::ShowWithProviderB() {
    Log::Info("InterstitialRewardedManager.ShowAds: provider B");
    if (!interstitialRewarded_) {
        Answer(AdShowResult::FAILED);
        return;
    }
    // The request stays pending from here until OnLoaded, OnFailed or a later event of the video
    // answers it.
    interstitialRewarded_->LoadAd(AdRequest{}, AdUnitId());
}

// Leaves the volume alone when the player has switched the music off, so the end of a video cannot
// turn it on.
void InterstitialRewardedManager::RestoreMusic() {
    OptionManager* options = world().Instance<OptionManager>();
    SoundManager* sound = world().Instance<SoundManager>();
    if (options && sound && options->IsBGMOn()) sound->SetBGMVolume(1.0f);
}

void InterstitialRewardedManager::OnLoaded() {
    // Checked before the music is silenced, so this failure has nothing to restore.
    if (!interstitialRewarded_ || !interstitialRewarded_->IsLoaded()) {
        Log::Info("InterstitialRewardedManager.OnLoaded: No ads available");
        Answer(AdShowResult::FAILED);
        return;
    }
    Log::Info("InterstitialRewardedManager.OnLoaded: Now show ads!");
    if (SoundManager* sound = world().Instance<SoundManager>()) sound->SetBGMVolume(0.0f);
    interstitialRewarded_->Show();
}

void InterstitialRewardedManager::OnRewarded(const std::string& rewardType) {
    Log::Info("InterstitialRewardedManager.OnRewarded: " + rewardType);
    RestoreMusic();
    Answer(AdShowResult::FINISHED);
}

// Closing counts as FAILED only if no reward came first. For a reward followed by a close,
// OnRewarded answers FINISHED and the FAILED from here is dropped.
void InterstitialRewardedManager::OnClosed() {
    Log::Info("InterstitialRewardedManager.OnClosed");
    RestoreMusic();
    Answer(AdShowResult::FAILED);
}

void InterstitialRewardedManager::OnFailed(const std::string& message) {
    Log::Info("InterstitialRewardedManager.OnFailed: " + message);
    RestoreMusic();
    Answer(AdShowResult::FAILED);
}
