/*
 * Tests the rewarded video that raises team 1's cost limit while a campaign battle is being
 * deployed. The fixture installs a simulated video service, adds the manager before the scene
 * loads and remembers the limit found afterwards. A test then presses the bonus button, runs the
 * world past the video's length and compares the limit, the alerts, the loading canvas and the
 * number of videos shown. AdService holds the address of a local object, so nullptr is installed
 * again before that object goes.
 */
#include "HudFixture.h"
#include "app/InterstitialRewardedManager.h"
#include "match/BattleRules.h"
#include "platform/AdService.h"
#include "platform/Log.h"

namespace {
// A campaign battle with the rewarded-video manager and a local video service.
struct ExtraCostAds : ::testing::Test {
    SimulatedAdService ads;  // outlives the world, whose manager listens to it
    HudFixture f{BattleType::CAMPAIGN};
    // Team 1's limit before any bonus; the tests compare against it.
    int limit = 0;
    void SetUp() override {
        Log::Clear();
        AdService::Install(&ads);
        // Added before Load, so the manager already exists when the in-game scene starts.
        f.world->FindObjectOfType<InterSceneDataManager>()->gameObject()->AddComponent<InterstitialRewardedManager>();
        f.Load();
        // The campaign enemy may take some steps to appear after the load. The limit is read only
        // once it stands there, and two seconds without an enemy fail the setup.
        ASSERT_TRUE(f.world->RunUntil([&] { return f.roster()->Team2TotalCost() > 0; }, 2.0f));
        limit = f.spawn()->Team1CostLimit();
    }
    void TearDown() override { AdService::Install(nullptr); }
    // A fatal assertion inside a helper leaves only the helper: a refused click is reported, but
    // the test body goes on.
    void PressBonus() { ASSERT_TRUE(f.hud()->buttons->bonusCostButton->Click()); }
    // Accepts the alerts still open, skipping those already answered so that none is accepted
    // twice, then gives them 0.3 seconds to close before the next press.
    void CloseAlerts() {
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
    f.world->RunFor(ads.settings.videoSeconds + 0.5f);
    EXPECT_EQ(f.spawn()->Team1CostLimit(), limit + BattleRules::kExtraCostBonus);
    // Nothing is deployed, so the spent part is 0: a raised limit of 1300 would read "0 / 1300".
    EXPECT_EQ(f.hud()->gauges->team1CostText->text, HudCostGauges::GaugeText(0, limit + BattleRules::kExtraCostBonus));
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
    // The button stays in view after a skipped video, but the press below brings only a message.
    EXPECT_TRUE(HudFixture::Shown(f.hud()->buttons->bonusCostButton));
    PressBonus();
    EXPECT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.ad_only_once")});
    // One alert with a cancel button is enough, so the flag collects over all alerts found.
    bool twoButtons = false;
    for (UIPopupAlert* a : f.world->FindObjectsOfType<UIPopupAlert>()) twoButtons = twoButtons || a->cancelButton != nullptr;
    EXPECT_TRUE(twoButtons);
    // Still one after two presses: the second press played nothing.
    EXPECT_EQ(ads.videosShown(), 1);
}

TEST_F(ExtraCostAds, NoVideoReadyMayBeTriedAgainLater) {
    ads.settings.placementReady = false;
    PressBonus();
    EXPECT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.no_ad_avail")});
    // Nothing was played, so the flag stays false, and the later press does get its video.
    EXPECT_FALSE(f.ingame()->isAdShown);
    EXPECT_FALSE(Loading());
    CloseAlerts();
    ads.settings.placementReady = true;
    PressBonus();
    f.world->RunFor(ads.settings.videoSeconds + 0.5f);
    EXPECT_EQ(f.spawn()->Team1CostLimit(), limit + BattleRules::kExtraCostBonus);
}

// The extra-cost bonus belongs to the deployment of a campaign battle: elsewhere the HUD does not
// offer it, a request for the video anyway shows none and grants nothing, and the battle's record
// (a multiplayer record with a bonus is refused by the backend) carries no bonus.
TEST(ExtraCostBonus, NoBattleButACampaignDeploymentHasIt) {
    struct Case {
        const char* name;
        BattleType type;
        // True when the battle is started before the video is asked for.
        bool inBattle;
    } cases[] = {
        {"multiplayer", BattleType::MULTIPLAYER, false},
        {"sandbox", BattleType::SANDBOX, false},
        {"a campaign battle under way", BattleType::CAMPAIGN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedAdService ads;
        AdService::Install(&ads);
        HudFixture f(c.type);
        f.inter->gameObject()->AddComponent<InterstitialRewardedManager>();
        // The fixture hands over this log's address, so it has to live as long as the world is
        // run. It stays empty, since the opponent does not matter here.
        MultiplayLogModel log;
        f.LoadMultiplayer(log);
        f.world->RunFor(0.5f);
        const int limit = f.spawn()->Team1CostLimit();
        if (c.inBattle) {
            // One unit is placed so that the start is accepted. TryStartBattle is called directly
            // instead of through the start button, so the HUD is switched to its battle layout by
            // hand.
            f.Select(Camp::ALLIANCE, "CharacterHumanFootMan");
            ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(1, 4, 8), 1), PlacementResult::Placed);
            ASSERT_TRUE(f.ingame()->TryStartBattle());
            f.hud()->SetIngameHUDForBattle();
        }
        EXPECT_FALSE(HudFixture::Shown(f.hud()->buttons->bonusCostButton));
        // The button is hidden, so the request goes straight to the controller: its own refusal is
        // tested, not just the missing button.
        f.ingame()->ShowAdditionalCostAds();
        f.world->RunFor(ads.settings.videoSeconds + 0.5f);
        EXPECT_EQ(ads.videosShown(), 0);
        EXPECT_FALSE(f.ingame()->isAdShown);
        EXPECT_EQ(f.spawn()->Team1CostLimit(), limit);
        EXPECT_EQ(f.ingame()->MakeRecord().bonusCost, 0);
        EXPECT_EQ(f.ingame()->MakeCommitRecord().bonusCost, 0);
        AdService::Install(nullptr);
    }
}

// A video still playing when the battle starts grants nothing when it ends: the deployment the
// battle started with is final, and its record carries no bonus.
TEST_F(ExtraCostAds, AVideoThatEndsAfterTheStartGrantsNothing) {
    PressBonus();
    f.Select(Camp::ALLIANCE, "CharacterHumanFootMan");
    ASSERT_EQ(f.spawn()->AddOnBoard(f.tile(1, 4, 8), 1), PlacementResult::Placed);
    ASSERT_TRUE(f.ingame()->TryStartBattle());
    // Taken while the video is still running. A bonus slipping in when it ends would make the
    // later record differ from this one.
    const BattleRecord committed = f.ingame()->MakeCommitRecord();
    f.world->RunFor(ads.settings.videoSeconds + 0.5f);
    EXPECT_EQ(ads.videosShown(), 1);
    EXPECT_EQ(f.spawn()->Team1CostLimit(), limit);
    EXPECT_EQ(f.ingame()->MakeRecord().bonusCost, committed.bonusCost);
    EXPECT_EQ(committed.bonusCost, 0);
}
