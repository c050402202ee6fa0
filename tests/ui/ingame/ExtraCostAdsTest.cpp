/*
 * Plays the rewarded video for extra cost against a simulated service whose outcome each test
 * sets. A press on the bonus button shows the loading canvas while the video runs, and a watched
 * video raises the limit by 30. The one try is used up when a video starts, not when it pays out:
 * a skipped video spends it, while having no video ready does not.
 */
#include "HudFixture.h"
#include "app/InterstitialRewardedManager.h"
#include "platform/AdService.h"
#include "platform/Log.h"

namespace {
// A campaign battle with the rewarded-video manager and a local video service.
struct ExtraCostAds : ::testing::Test {
    SimulatedAdService ads;  // outlives the world, whose manager listens to it
    HudFixture f{BattleType::CAMPAIGN};
    int limit = 0;
    void SetUp() override {
        Log::Clear();
        // Installed before the manager is added, so the manager finds this service from its first
        // moment.
        AdService::Install(&ads);
        f.world->FindObjectOfType<InterSceneDataManager>()->gameObject()->AddComponent<InterstitialRewardedManager>();
        f.Load();
        // Waits until the enemy side has units, so the battle is set up before the starting limit
        // is noted.
        ASSERT_TRUE(f.world->RunUntil([&] { return f.roster()->Team2TotalCost() > 0; }, 2.0f));
        limit = f.spawn()->Team1CostLimit();
    }
    // Runs before the members are destroyed, so the global pointer never refers to a dead service.
    void TearDown() override { AdService::Install(nullptr); }
    void PressBonus() { ASSERT_TRUE(f.hud()->buttons->bonusCostButton->Click()); }
    void CloseAlerts() {
        // Alerts already answered are skipped, and the short run lets the others finish closing
        // before the next press.
        for (UIPopupAlert* a : f.world->FindObjectsOfType<UIPopupAlert>())
            if (!a->answered()) a->OnAcceptButton();
        f.world->RunFor(0.3f);
    }
    bool Loading() { return f.world->Instance<UIManager>()->IsCanvasShowing(UIManager::kLoadingCanvas); }
};
}  // namespace

TEST_F(ExtraCostAds, AWatchedVideoRaisesTheLimitOnceAndTakesTheButtonAway) {
    PressBonus();
    EXPECT_TRUE(f.ingame()->isAdShown);
    EXPECT_TRUE(Loading());
    // The extra half second leaves time for the result to arrive after the video ends.
    f.world->RunFor(ads.settings.videoSeconds + 0.5f);
    EXPECT_EQ(f.spawn()->Team1CostLimit(), limit + 30);
    EXPECT_EQ(f.hud()->gauges->team1CostText->text, HudCostGauges::GaugeText(0, limit + 30));
    EXPECT_FALSE(HudFixture::Shown(f.hud()->buttons->bonusCostButton));
    EXPECT_FALSE(Loading());
    EXPECT_EQ(ads.videosShown(), 1);
}

TEST_F(ExtraCostAds, ASkippedVideoGrantsNothingAndLeavesNoSecondTry) {
    ads.settings.outcome = SimulatedAdService::Outcome::Skip;
    PressBonus();
    f.world->RunFor(ads.settings.videoSeconds + 0.5f);
    EXPECT_EQ(f.spawn()->Team1CostLimit(), limit);
    EXPECT_TRUE(Log::Contains("InGameController.OnShowAdditionalCostAds: Ads was not shown."));
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(HudFixture::Shown(f.hud()->buttons->bonusCostButton));
    PressBonus();
    // Comparing whole lists also proves that no other alert is open.
    EXPECT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.ad_only_once")});
    bool twoButtons = false;
    for (UIPopupAlert* a : f.world->FindObjectsOfType<UIPopupAlert>()) twoButtons = twoButtons || a->cancelButton != nullptr;
    EXPECT_TRUE(twoButtons);
    EXPECT_EQ(ads.videosShown(), 1);
}

TEST_F(ExtraCostAds, NoVideoReadyMayBeTriedAgainLater) {
    ads.settings.placementReady = false;
    PressBonus();
    EXPECT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.no_ad_avail")});
    // Still unset, which is what lets the later press start a video.
    EXPECT_FALSE(f.ingame()->isAdShown);
    EXPECT_FALSE(Loading());
    CloseAlerts();
    ads.settings.placementReady = true;
    PressBonus();
    f.world->RunFor(ads.settings.videoSeconds + 0.5f);
    EXPECT_EQ(f.spawn()->Team1CostLimit(), limit + 30);
}
