#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Event.h"

class World;

// How a rewarded video ended. Only FINISHED earns the reward.
enum class AdShowResult { FAILED = 0, SKIPPED = 1, FINISHED = 2 };
const char* AdShowResultName(AdShowResult result);

// Provider A: videos by placement. A placement is ready when a video can be shown at once; Show
// answers once, later, on the main thread (FAILED at once when the placement is not ready).
class PlacementAdProvider {
public:
    static constexpr const char* kDefaultPlacement = "";  // the provider's default placement

    virtual ~PlacementAdProvider() = default;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId, std::function<void(AdShowResult)> onResult) = 0;
};

// What provider B is asked to load with; nothing is targeted.
struct AdRequest {};

// Provider B: the application's one rewarded-video object. LoadAd fetches a video for an ad unit
// and reports onAdLoaded or onAdFailedToLoad(message); Show plays the loaded video, which reports
// onAdRewarded(reward type) when watched to the end and onAdClosed when it goes away. Every event
// arrives later on the main thread.
class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<const std::string&> onAdRewarded;
    Event<> onAdClosed;
};

// The rewarded-video advertising of the platform: provider A, and provider B's video object when
// the platform has one. The default service is the local simulation below.
class AdService {
public:
    virtual ~AdService() = default;
    virtual PlacementAdProvider& ProviderA() = 0;
    virtual RewardedVideoAd* ProviderB() = 0;

    // The installed service; the shared simulated one when none is installed.
    static AdService& Current();
    static void Install(AdService* service);  // outlives its use; null goes back to the simulation
};

// A local stand-in for both providers, deterministic for tests. Videos play for videoSeconds of
// real (unscaled) frame time of the world current when they start. Scripted (the default), a video
// ends on its own as `outcome` says; interactive, it shows a full-screen video canvas with a Skip
// button, and the player's choice decides (watched to the end: finished; skipped: skipped).
class SimulatedAdService : public AdService {
public:
    static constexpr const char* kUnexpectedPlatformAdUnit = "unexpected_platform";

    enum class Outcome { Finish, Skip, Fail };
    struct Settings {
        bool placementReady = true;  // provider A has a video for every placement
        bool rewardedFill = true;    // provider B finds a video for an ad unit (never for "unexpected_platform" or "")
        Outcome outcome = Outcome::Finish;
        float videoSeconds = 3.0f;  // real seconds a video plays before it finishes
        float loadSeconds = 0.5f;   // real seconds provider B takes to load
        bool interactive = false;
    };

    SimulatedAdService();
    explicit SimulatedAdService(Settings settings);
    ~SimulatedAdService() override;

    static SimulatedAdService& Shared();

    PlacementAdProvider& ProviderA() override;
    RewardedVideoAd* ProviderB() override;

    Settings settings;
    int videosShown() const { return videosShown_; }                   // videos started by either provider
    bool IsPlaying() const { return playing_; }                        // a video is on screen now
    const std::string& lastAdUnitId() const { return lastAdUnitId_; }  // provider B's last load

    // Plays one video in the current world and reports how it ended (used by both providers).
    void PlayVideo(std::function<void(AdShowResult)> onEnd);
    // Runs action after that many real seconds of the current world's frames (0: the next frame).
    static void After(float seconds, std::function<void()> action);

private:
    class PlacementProvider;
    class RewardedVideo;
    std::unique_ptr<PlacementProvider> providerA_;
    std::unique_ptr<RewardedVideo> providerB_;
    int videosShown_ = 0;
    bool playing_ = false;
    std::string lastAdUnitId_;
};
