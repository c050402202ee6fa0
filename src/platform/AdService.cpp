/*
 * Chooses the ad service in use and supplies a simulated one that plays pretend rewarded videos.
 * Its two providers share the settings and the playing state of the service that owns them, and
 * both start videos through PlayVideo, which creates a player object in the current world. The
 * player counts frame time and reports one result through its callback, which the provider passes
 * on as a call or as events. Delays, such as loading, run through After and a one-shot timer
 * object.
 */
#include "platform/AdService.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// Not owned; while it is null, Current falls back to the shared simulated service.
AdService* installed = nullptr;

constexpr int kVideoCanvasOrder = 1000;  // above every canvas of the game
constexpr const char* kRewardType = "coins";

// Runs an action once after some real seconds of frame time, then removes its object.
class SimulatedAdTimer : public Component {
public:
    float seconds = 0;
    std::function<void()> action;

    void Update() override {
        elapsed_ += world().UnscaledDeltaTime();
        // The small tolerance keeps a sum of frame times that falls just short through rounding
        // from costing another frame. With 0 seconds the action runs on the first Update.
        if (elapsed_ + 1e-6f < seconds) return;
        // Moved out and cleared first, so a further Update before the object is gone finds no
        // action to repeat.
        auto run = std::move(action);
        action = nullptr;
        world().Destroy(gameObject());
        if (run) run();
    }

private:
    float elapsed_ = 0;
};

// One simulated video on screen. Interactive videos show a canvas with a countdown and a Skip
// button; scripted ones end as the settings say.
class SimulatedVideoPlayer : public Component {
public:
    float seconds = 3.0f;
    bool interactive = false;
    SimulatedAdService::Outcome outcome = SimulatedAdService::Outcome::Finish;
    // Empty once the video has ended; End uses that to ignore a second call.
    std::function<void(AdShowResult)> onEnd;

    void Start() override {
        if (interactive) BuildScreen();
    }

    void Update() override {
        elapsed_ += world().UnscaledDeltaTime();
        if (countdown_) countdown_->text = CountdownText();
        if (elapsed_ + 1e-6f < seconds) return;
        // An interactive video that runs to its end always counts as finished; the outcome setting
        // decides only for scripted ones.
        End(interactive ? AdShowResult::FINISHED : ScriptedResult());
    }

    // Reached from the countdown and from the Skip button, and the first call wins. The callback
    // is moved to a local before it runs, so calling End again from inside it has no effect.
    void End(AdShowResult result) {
        if (!onEnd) return;
        auto report = std::move(onEnd);
        onEnd = nullptr;
        world().Destroy(gameObject());
        report(result);
    }

private:
    AdShowResult ScriptedResult() const {
        switch (outcome) {
            case SimulatedAdService::Outcome::Finish: return AdShowResult::FINISHED;
            case SimulatedAdService::Outcome::Skip: return AdShowResult::SKIPPED;
            case SimulatedAdService::Outcome::Fail: return AdShowResult::FAILED;
        }
        return AdShowResult::FAILED;
    }

    std::string CountdownText() const {
        // Rounded up so that 0 appears only when the time is over: with 3 seconds and 0.4 elapsed,
        // 2.6 shows as 3. The max stops a late frame from going negative.
        int left = int(std::ceil(std::max(0.0f, seconds - elapsed_)));
        return "Reward in " + std::to_string(left) + " s";
    }

    GameObject* Widget(const char* name, GameObject* parent) {
        GameObject* o = world().CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        return o;
    }

    void BuildScreen() {
        GameObject* root = Widget("Simulated Ad Canvas", gameObject());
        root->GetComponent<RectTransform>()->Stretch();
        root->AddComponent<Canvas>()->sortingOrder = kVideoCanvasOrder;
        root->AddComponent<Image>("", Color{0.05f, 0.05f, 0.08f, 0.97f});

        GameObject* title = Widget("Title", root);
        title->GetComponent<RectTransform>()->Centered({900.0f, 80.0f}, {0.0f, 90.0f});
        title->AddComponent<Text>("Rewarded video (simulated)")->fontSize = 44;

        GameObject* countdown = Widget("Countdown", root);
        countdown->GetComponent<RectTransform>()->Centered({600.0f, 60.0f}, {0.0f, 10.0f});
        // Kept for Update, which rewrites the text each frame; in scripted videos the pointer
        // stays null and is skipped.
        countdown_ = countdown->AddComponent<Text>(CountdownText());
        countdown_->fontSize = 30;
        countdown_->color = {0.8f, 0.8f, 0.85f, 1.0f};

        GameObject* skip = Widget("Skip Button", root);
        skip->GetComponent<RectTransform>()->Centered({220.0f, 64.0f}, {0.0f, -110.0f});
        skip->AddComponent<Image>("", Color{0.35f, 0.35f, 0.4f, 1.0f});
        skip->AddComponent<Button>()->onClick.Subscribe([this] { End(AdShowResult::SKIPPED); });
        GameObject* label = Widget("Text", skip);
        label->GetComponent<RectTransform>()->Stretch();
        label->AddComponent<Text>("Skip")->fontSize = 28;
    }

    float elapsed_ = 0;
    Text* countdown_ = nullptr;
};
}  // namespace

const char* AdShowResultName(AdShowResult result) {
    switch (result) {
        case AdShowResult::FAILED: return "FAILED";
        case AdShowResult::SKIPPED: return "SKIPPED";
        case AdShowResult::FINISHED: return "FINISHED";
    }
    return "FAILED";
}

AdService& AdService::Current() { return installed ? *installed : SimulatedAdService::Shared(); }
// Stores only the pointer, so the service must live as long as it is installed. Passing null
// brings the simulated one back.
void AdService::Install(AdService* service) { installed = service; }

// ---------------------------------------------------------------- simulated providers

class SimulatedAdService::PlacementProvider : public PlacementAdProvider {
public:
    explicit PlacementProvider(SimulatedAdService& owner) : owner_(owner) {}

    // The placement id plays no part; a video already running makes every placement unready.
    bool IsReady(const std::string&) const override { return owner_.settings.placementReady && !owner_.IsPlaying(); }

    void Show(const std::string& placementId, std::function<void(AdShowResult)> onResult) override {
        if (!IsReady(placementId)) {
            Log::Warning("SimulatedAdService.ProviderA: placement \"" + placementId + "\" is not ready");
            // The failure is reported from a timer's Update and not inside Show, so the caller
            // gets its answer after Show has returned, as with a real video.
            After(0, [onResult] {
                if (onResult) onResult(AdShowResult::FAILED);
            });
            return;
        }
        owner_.PlayVideo([onResult](AdShowResult result) {
            if (onResult) onResult(result);
        });
    }

private:
    SimulatedAdService& owner_;
};

class SimulatedAdService::RewardedVideo : public RewardedVideoAd {
public:
    explicit RewardedVideo(SimulatedAdService& owner) : owner_(owner) {}

    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        // A new request discards a video loaded before, even if the new one then gets no fill.
        loaded_ = false;
        owner_.lastAdUnitId_ = adUnitId;
        // Decided when the load is requested, so changing the settings during the wait does not
        // affect it.
        const bool fill = owner_.settings.rewardedFill && !adUnitId.empty() && adUnitId != kUnexpectedPlatformAdUnit;
        // The timer's action uses this object, so the ad must still exist when the wait is over.
        After(owner_.settings.loadSeconds, [this, fill, adUnitId] {
            if (!fill) {
                onAdFailedToLoad.Invoke("No fill for ad unit \"" + adUnitId + "\"");
                return;
            }
            loaded_ = true;
            onAdLoaded.Invoke();
        });
    }

    bool IsLoaded() const override { return loaded_; }

    void Show() override {
        if (!loaded_) {
            Log::Warning("SimulatedAdService.ProviderB: Show without a loaded video");
            return;
        }
        // One load pays for one Show; after that LoadAd has to be called again.
        loaded_ = false;
        owner_.PlayVideo([this](AdShowResult result) {
            // The reward is raised before the close, and a skipped or failed video raises only the
            // close.
            if (result == AdShowResult::FINISHED) onAdRewarded.Invoke(kRewardType);
            onAdClosed.Invoke();
        });
    }

private:
    SimulatedAdService& owner_;
    bool loaded_ = false;
};

SimulatedAdService::SimulatedAdService() : SimulatedAdService(Settings{}) {}

// Both providers keep a reference to the service being built, which owns them, so they cannot be
// used beyond its lifetime.
SimulatedAdService::SimulatedAdService(Settings s)
    : settings(s), providerA_(std::make_unique<PlacementProvider>(*this)), providerB_(std::make_unique<RewardedVideo>(*this)) {}

// Defined here because destroying the provider pointers needs the complete provider classes.
SimulatedAdService::~SimulatedAdService() = default;

SimulatedAdService& SimulatedAdService::Shared() {
    static SimulatedAdService shared;
    return shared;
}

PlacementAdProvider& SimulatedAdService::ProviderA() { return *providerA_; }
RewardedVideoAd* SimulatedAdService::ProviderB() { return providerB_.get(); }

void SimulatedAdService::PlayVideo(std::function<void(AdShowResult)> onEnd) {
    World& world = World::Current();
    GameObject* object = world.CreateObject("Simulated Rewarded Video");
    world.DontDestroyOnLoad(object);
    auto* player = object->AddComponent<SimulatedVideoPlayer>();
    // The settings are copied into the player, so later changes apply to the next video only.
    player->seconds = settings.videoSeconds;
    player->interactive = settings.interactive;
    player->outcome = settings.outcome;
    playing_ = true;
    ++videosShown_;
    player->onEnd = [this, onEnd = std::move(onEnd)](AdShowResult result) {
        // Cleared before the callback runs, so the callback already finds the service ready and
        // may start another video.
        playing_ = false;
        Log::Info(std::string("SimulatedAdService: video ended ") + AdShowResultName(result));
        // Called without a test, so PlayVideo needs a non-empty callback; both providers wrap
        // theirs in a lambda.
        onEnd(result);
    };
}

// Runs the action once from a later Update, even for 0 seconds. Whatever the action captures must
// live until then, as nothing here cancels it.
void SimulatedAdService::After(float seconds, std::function<void()> action) {
    World& world = World::Current();
    GameObject* object = world.CreateObject("Simulated Ad Timer");
    world.DontDestroyOnLoad(object);
    auto* timer = object->AddComponent<SimulatedAdTimer>();
    timer->seconds = seconds;
    timer->action = std::move(action);
}
