/*
 * Checks how the advertising manager picks between two video providers and answers each accepted
 * request once. Each test sets up the simulated service first, then calls Create, then Show, and
 * steps the world until the video must be over. Results are read from the collected answers, the
 * analytics events, the log and the music level. An empty last ad unit identifier serves as the
 * sign that only provider A was used.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/InterstitialRewardedManager.h"
#include "app/OptionManager.h"
#include "app/SoundManager.h"
#include "backend/ServerNetworkManager.h"
#include "platform/AdService.h"
#include "platform/AnalyticsService.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "platform/audio/AudioMixer.h"
#include "platform/ui/Button.h"

namespace {
using Outcome = SimulatedAdService::Outcome;

// The advertising manager with the options and the sound manager, over a simulated ad service
// whose videos play 1 s and load in 0.2 s, in a world stepping 0.1 s.
struct AdFixture : ::testing::Test {
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    SimulatedAdService ads;
    std::unique_ptr<World> world;
    InterstitialRewardedManager* manager = nullptr;
    OptionManager* options = nullptr;
    SoundManager* sound = nullptr;
    std::vector<AdShowResult> answers;

    // The log, the analytics events and the installed services are shared by the whole process, so
    // each test clears or replaces them to count only its own entries.
    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
        PreferenceStore::SetDefault(prefs);
        ads.settings.videoSeconds = 1.0f;
        ads.settings.loadSeconds = 0.2f;
        AdService::Install(&ads);
        AnalyticsService::Current().Clear();
    }
    void TearDown() override {
        // The world goes first, so that its components are destroyed while the ad service and the
        // preferences are still installed.
        world.reset();
        AdService::Install(nullptr);
        Device::ResetRecords();
        PreferenceStore::SetDefault(nullptr);
    }
    // Platform and music preference are set before the world exists, so the components find them
    // from the start. Change the ad settings before calling this unless a test means to switch
    // them midway.
    void Create(DevicePlatform platform, bool musicOn = true) {
        Device::SetPlatform(platform);
        prefs->SetInt(OptionManager::kBGMKey, musicOn ? 1 : 0);
        world = std::make_unique<World>(0.1f);
        GameObject* group = world->CreateObject("Managers");
        options = group->AddComponent<OptionManager>();
        sound = group->AddComponent<SoundManager>();
        manager = group->AddComponent<InterstitialRewardedManager>();
        // The identifier provider B is expected to use on Android.
        group->AddComponent<ServerNetworkManager>()->androidRewardedAdUnitId = "android-unit-7";
        world->Step();  // the sound manager follows the options once
    }
    void Show(const char* type = "free_coin") {
        manager->ShowAds(type, [this](AdShowResult r) { answers.push_back(r); });
    }
    void RunSeconds(float s) { world->RunFor(s); }
    // In decibels: 0 is full level and -80 counts as silent.
    float MusicLevel() const { return *sound->mixer->GetFloat(AudioMixer::kMusicVolume); }
};
}  // namespace

TEST_F(AdFixture, ProviderASkippedVideoAnswersSkippedOnce) {
    ads.settings.outcome = Outcome::Skip;
    Create(DevicePlatform::Android);
    Show("nick_name_change");
    EXPECT_TRUE(answers.empty());  // the video plays first
    EXPECT_TRUE(manager->IsPending());
    // Well past the 1 s video, so a second answer would show up in the list as well.
    RunSeconds(2.0f);
    EXPECT_EQ(answers, std::vector<AdShowResult>{AdShowResult::SKIPPED});
    EXPECT_FALSE(manager->IsPending());
    EXPECT_EQ(ads.videosShown(), 1);
    EXPECT_EQ(ads.lastAdUnitId(), "");  // provider B was never asked
    // The event carries the type given to ShowAds.
    ASSERT_EQ(AnalyticsService::Current().Events().size(), 1u);
    EXPECT_EQ(AnalyticsService::Current().Events()[0].name, "ads_rewarded");
    EXPECT_EQ(AnalyticsService::Current().Events()[0].fields.at("type"), "nick_name_change");
}

TEST_F(AdFixture, DevelopmentEnvironmentAlwaysUsesProviderA) {
    // On Android this setting leads to provider B; on the development platform the request has to
    // fail instead.
    ads.settings.placementReady = false;
    Create(DevicePlatform::DesktopDevelopment);
    Show();
    EXPECT_EQ(answers, std::vector<AdShowResult>{AdShowResult::FAILED});  // not ready: at once
    EXPECT_EQ(ads.lastAdUnitId(), "");
    EXPECT_EQ(AnalyticsService::Current().Count("ads_rewarded"), 1);

    // The same manager must accept a new request after a failed one and see the changed setting.
    ads.settings.placementReady = true;
    Show();
    RunSeconds(2.0f);
    EXPECT_EQ(answers.back(), AdShowResult::FINISHED);
    EXPECT_EQ(AnalyticsService::Current().Count("ads_rewarded"), 2);
}

TEST_F(AdFixture, ProviderBOnAndroidFinishesOnceAndTheCloseAnswersNothing) {
    ads.settings.placementReady = false;
    Create(DevicePlatform::Android);
    Show("cost_plus");
    // Loading takes 0.2 s and the video 1 s, so at 0.5 s it is playing and ends at about 1.2 s.
    RunSeconds(0.5f);
    EXPECT_EQ(ads.lastAdUnitId(), "android-unit-7");
    EXPECT_TRUE(ads.IsPlaying());
    EXPECT_FLOAT_EQ(MusicLevel(), -80.0f);  // silenced while the video plays
    RunSeconds(2.0f);
    // The reward gives the answer; the close logged below must not add a second one.
    EXPECT_EQ(answers, std::vector<AdShowResult>{AdShowResult::FINISHED});
    EXPECT_TRUE(Log::Contains("InterstitialRewardedManager.OnRewarded: coins"));
    EXPECT_TRUE(Log::Contains("InterstitialRewardedManager.OnClosed"));
    EXPECT_FLOAT_EQ(MusicLevel(), 0.0f);
    EXPECT_EQ(AnalyticsService::Current().Count("ads_rewarded"), 1);
}

TEST_F(AdFixture, ProviderBClosedBeforeTheRewardFails) {
    ads.settings.placementReady = false;
    ads.settings.outcome = Outcome::Skip;
    Create(DevicePlatform::Android);
    Show();
    RunSeconds(2.0f);
    // Provider B reports an early close as FAILED, where provider A answers SKIPPED for the same
    // outcome.
    EXPECT_EQ(answers, std::vector<AdShowResult>{AdShowResult::FAILED});
    EXPECT_FALSE(Log::Contains("InterstitialRewardedManager.OnRewarded"));
}

TEST_F(AdFixture, ProviderBOnIPhoneHasNoAdUnitAndFails) {
    ads.settings.placementReady = false;
    Create(DevicePlatform::IPhone);
    Show();
    RunSeconds(1.0f);
    // The Android identifier is set in Create all the same, so this shows that it is not used on
    // an iPhone.
    EXPECT_EQ(ads.lastAdUnitId(), "unexpected_platform");
    EXPECT_EQ(answers, std::vector<AdShowResult>{AdShowResult::FAILED});
    EXPECT_TRUE(Log::Contains("InterstitialRewardedManager.OnFailed: "));
    EXPECT_EQ(ads.videosShown(), 0);
    EXPECT_EQ(AnalyticsService::Current().Count("ads_rewarded"), 1);  // sent although the video failed
}

TEST_F(AdFixture, WithMusicOffTheMusicStaysSilentAfterAVideo) {
    ads.settings.placementReady = false;
    Create(DevicePlatform::Android, /*musicOn=*/false);
    // Silent before any video, so the last check proves that the end of the video does not raise
    // the level to 0.
    ASSERT_FLOAT_EQ(MusicLevel(), -80.0f);
    Show();
    RunSeconds(2.5f);
    EXPECT_EQ(answers, std::vector<AdShowResult>{AdShowResult::FINISHED});
    EXPECT_FLOAT_EQ(MusicLevel(), -80.0f);
}

TEST_F(AdFixture, ARequestWhileAnotherIsPendingIsRefusedAndNeverAnswered) {
    Create(DevicePlatform::DesktopDevelopment);
    Show("free_coin");
    int secondAnswers = 0;
    // Sent without a step in between, so the first request is still open. The refused one gets no
    // callback and sends no analytics event.
    manager->ShowAds("cost_plus", [&](AdShowResult) { ++secondAnswers; });
    EXPECT_TRUE(Log::Contains("InterstitialRewardedManager: Already trying to show ads!"));
    RunSeconds(3.0f);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(secondAnswers, 0);
    EXPECT_EQ(AnalyticsService::Current().Count("ads_rewarded"), 1);

    Show("cost_plus");  // once answered, the next request is accepted
    RunSeconds(2.0f);
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(AdFixture, InitRunsOnceAndARequestWithoutCallbackStillHoldsTheSlot) {
    Create(DevicePlatform::DesktopDevelopment);
    manager->Init();
    manager->Init();
    int initLines = 0;
    // SetUp emptied the log, so this counts each initialization since then, including one made
    // while Create ran.
    for (const auto& line : Log::Lines())
        if (line.text == "InterstitialRewardedManager.InitIntestitial") ++initLines;
    EXPECT_EQ(initLines, 1);
    EXPECT_TRUE(manager->isInited());

    // With no callback to observe, IsPending is the only sign that the request was taken and later
    // released.
    manager->ShowAds("free_coin", nullptr);
    EXPECT_TRUE(manager->IsPending());
    RunSeconds(2.0f);
    EXPECT_FALSE(manager->IsPending());
}

TEST_F(AdFixture, InteractiveVideoShowsItsScreenAndTheSkipButtonSkips) {
    ads.settings.interactive = true;
    Create(DevicePlatform::DesktopDevelopment);
    Show();
    // Two steps make 0.2 s, enough for the screen to appear but far short of the 1 s after which
    // the video could end by itself.
    world->Step();
    world->Step();
    GameObject* skip = world->Find("Skip Button");
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(skip->GetComponent<Button>()->Click());
    world->Step();
    EXPECT_EQ(answers, std::vector<AdShowResult>{AdShowResult::SKIPPED});
    // The answer comes one step after the click; the screen is given one more step to disappear.
    world->Step();
    EXPECT_EQ(world->Find("Simulated Ad Canvas"), nullptr);
}
