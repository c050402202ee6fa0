// The outgame's actions against the backend: unit purchase and level-up with the upgrade
// achievements, and the rewarded-video flows for free coins and a nickname change.
#include "OutgameFixture.h"
#include "app/outgame/ShopPurchase.h"
#include "data/UnitDataManager.h"
#include "ui/outgame/UIPageMain.h"
#include "ui/outgame/UIPageTopBar.h"
#include "ui/outgame/UIPopupNickname.h"
#include "ui/outgame/screens/ListItemHero.h"
#include "ui/outgame/screens/UIPopupNews.h"
#include "ui/outgame/screens/UIPopupShop.h"
#include "ui/outgame/screens/UITabShop.h"

namespace {
// The tests pass this id to the backend and also build the inventory key
// tier_CharacterHumanSpearman from it, so both uses have to follow any change.
constexpr const char* kUnit = "CharacterHumanSpearman";  // an ALLIANCE unit nobody owns from the start

struct Actions : OutgameFixture {
    void SetUp() override {
        OutgameFixture::SetUp();
        SeedReturningGuest();
        social->Authenticate({});  // achievements are recorded for a signed-in platform user
        StartGame();
        Find<UIPopupNews>()->Close();
        Steps(4);
        // Sign-in has made its own backend calls by now. Dropping them lets the tests compare the
        // whole call list, or expect a count of zero, for their own action alone.
        backend.calls.clear();
        // The default answer is an accepted purchase; a test about refusals overwrites it. The
        // reason is a text key, and the alert shows the text found under it.
        backend.functions["upgradeUnit"].functionResult = {{"result", true}, {"reason", "UI.Message.unit_purchased"}};
    }
    std::string Coins() const { return Find<UIPageTopBar>()->coinCount->text; }
    // Buys through the controller and runs the game until the answers are in. The loading canvas
    // is expected straight after the call, before any step, and ten steps of 0.05 s then give the
    // backend and the redraw half a second. Balances, failures and function results must therefore
    // be scripted before the call.
    void Purchase(ShopType type, const std::string& id) {
        controller()->PurchaseUnitItem(type, id, false);
        EXPECT_TRUE(Loading());
        Steps(10);
    }
    // Walks the list as it was when the loop began, so an alert that opens in answer to an accept
    // stays open.
    void CloseAlerts() {
        for (UIPopupAlert* alert : Alerts()) Accept(alert);
    }
};
}  // namespace

TEST_F(Actions, APurchaseReReadsTheInventoryRedrawsAndExplains) {
    Find<UIPopupShop>()->OpenDefaultTypeShop();
    Steps(4);
    UITabShop* list = world->FindObjectOfType<UITabShop>();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->Entries().empty());
    // Kept just to compare addresses after the purchase. The rebuilt list has new entries, so this
    // pointer must not be followed by then.
    ListItemHero* entryBefore = list->Entries().front();

    // The new balance and the tier are scripted before the purchase, so the re-read after it has
    // something different to bring in. A tier of "0" already counts as owning the unit.
    backend.balances["CO"] = 800;
    backend.readOnlyData = {{std::string("tier_") + kUnit, "0"}};
    Purchase(ShopType::ALLIANCE, kUnit);
    // The order matters: the purchase function has to answer before the inventory and the
    // read-only data are read, or the screen would be redrawn from the state before the purchase.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"fn:upgradeUnit", "ReadInventory", "ReadPlayerReadOnlyData"}));
    // Comparing the serialized text also pins down the order of the fields and rules out extra
    // ones.
    EXPECT_EQ(backend.functionArgs["upgradeUnit"]->dump(), R"({"targetUnit":"CharacterHumanSpearman","isFree":false})");
    EXPECT_FALSE(Loading());
    EXPECT_EQ(Coins(), "800");  // without reloading the scene
    EXPECT_TRUE(world->Instance<UnitDataManager>()->CheckUnitPossesiion(Camp::ALLIANCE, kUnit));
    EXPECT_NE(list->Entries().front(), entryBefore);  // the shown list was rebuilt
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.unit_purchased")});
}

TEST_F(Actions, UpgradeAchievementsAreReportedOnceByTheLevelReached) {
    // At tier 9 the complete key is added and its achievement recorded, unless the key was there
    // before: the last row then records nothing. The epic row reaches the first upgrade at tier
    // 10, so the tier number alone does not decide which achievement is due.
    struct Case {
        ShopType type;
        std::string unit;
        int tier;                       // the tier the backend reports afterwards (starting tier 0: level tier + 1)
        std::vector<std::string> had;   // keys present before
        std::vector<std::string> have;  // keys present after
        std::string reported;           // achievement id recorded, "" none
    } cases[] = {
        {ShopType::ALLIANCE, kUnit, 0, {}, {"UPGRADE_FIRST"}, "achievement_upgrade_first"},
        {ShopType::ALLIANCE, kUnit, 9, {}, {"UPGRADE_COMPLETE"}, "achievement_upgrade_complete"},
        {ShopType::EPIC,
         "CharacterHumanGladiator",
         10,
         {"UPGRADE_COMPLETE"},
         {"UPGRADE_COMPLETE", "UPGRADE_FIRST"},
         "achievement_upgrade_first"},
        {ShopType::HORDE, "CharacterOrcPeon", 9, {"UPGRADE_COMPLETE"}, {"UPGRADE_COMPLETE"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit + " tier " + std::to_string(c.tier));
        // Starts the whole game over for the row. Without this the keys and the achievement
        // progress of the row before would still be there and hide a missing or a surplus report.
        TearDown();
        SetUp();
        // Has to come after SetUp, which replaces the preference store with an empty one.
        for (const std::string& key : c.had) prefs->SetInt(key, 1);
        backend.readOnlyData = {{"tier_" + c.unit, std::to_string(c.tier)}};
        Purchase(c.type, c.unit);
        // Both keys are looked at in each row, so a key written by mistake fails the test as much
        // as a missing one.
        for (const char* key : {"UPGRADE_FIRST", "UPGRADE_COMPLETE"}) {
            bool expected = std::find(c.have.begin(), c.have.end(), key) != c.have.end();
            EXPECT_EQ(prefs->HasKey(key), expected) << key;
        }
        // An empty reported id equals neither name, so such a row expects 0 for both achievements.
        for (const char* id : {"achievement_upgrade_first", "achievement_upgrade_complete"})
            EXPECT_EQ(social->AchievementProgress(id), c.reported == id ? 100.0 : 0.0) << id;
    }
}

// Three ways to go wrong, one after the other in the same running game: the server refuses, the
// server does not answer, and the purchase succeeds but the inventory read after it fails.
TEST_F(Actions, ARefusedPurchaseStillRedrawsAndShowsTheServersReason) {
    backend.functions["upgradeUnit"].functionResult = {{"result", false}, {"reason", "UI.Message.not_enough_coin"}};
    // Written straight into the manager, with no redraw. The top bar can show 777 afterwards only
    // if the refused purchase redrew it, because the call list shows that no inventory was read.
    server()->coin = 777;  // what the backend last said, not yet on screen
    Purchase(ShopType::ALLIANCE, kUnit);
    EXPECT_EQ(backend.calls, std::vector<std::string>{"fn:upgradeUnit"});
    EXPECT_FALSE(Loading());
    EXPECT_EQ(Coins(), "777");
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.not_enough_coin")});
    EXPECT_FALSE(prefs->HasKey("UPGRADE_FIRST"));
    CloseAlerts();

    // The refusal scripted above is still in place, but the failure wins over it, so the alert
    // falls back to the general text.
    backend.failures["fn:upgradeUnit"] = BackendError{0, "network", "no answer"};  // no reason at all
    Purchase(ShopType::ALLIANCE, kUnit);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text(ShopPurchase::kPurchaseFailedKey)});
    // Guards the comparison above: if the key had no text and came back unchanged, both sides
    // would match without the player seeing a real sentence.
    EXPECT_NE(Text(ShopPurchase::kPurchaseFailedKey), ShopPurchase::kPurchaseFailedKey);  // a real text
    CloseAlerts();

    backend.functions["upgradeUnit"].functionResult = {{"result", true}, {"reason", "UI.Message.unit_upgraded"}};
    // Assigning the whole map also removes the failure set for the purchase function above, so
    // this purchase goes through and the read after it is what fails. The wait must end all the
    // same, and no alert follows.
    backend.failures = {{"ReadInventory", BackendError{0, "network", "no answer"}}};  // bought, but the inventory is not read
    Purchase(ShopType::ALLIANCE, kUnit);
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(Actions, AWatchedVideoGrantsTheFreeCoinsAndTheAlertReReadsTheInventory) {
    UIPageMain* page = Find<UIPageMain>();
    ASSERT_TRUE(page->bonusCoinButton->activeSelf());
    EXPECT_EQ(page->freeCoinButtonText->text, "FREE x300");
    // The balance is raised before the click, yet the top bar shows it only after the alert is
    // accepted and the inventory read again.
    backend.balances["CO"] = 1300;
    ASSERT_TRUE(page->bonusCoinButton->GetComponent<Button>()->Click());
    EXPECT_TRUE(Loading());
    Seconds(0.5f);
    EXPECT_EQ(backend.Count("BuyItem"), 1);
    EXPECT_FALSE(Loading());
    ASSERT_EQ(AlertTexts(),
              std::vector<std::string>{LocalizationService::Instance()->Format("UI.Message.thank_you_with_rewards", {"300"})});
    // The literal sentence backs up the formatted one, which alone would not notice a text that
    // lost its number.
    EXPECT_EQ(AlertTexts()[0], "Thank you! You received 300 coins.");
    EXPECT_EQ(LastAlert()->cancelButton, nullptr);
    // The grant itself reads nothing; the read hangs on accepting the alert, as the count of 1
    // below shows.
    EXPECT_EQ(backend.Count("ReadInventory"), 0);
    Accept(LastAlert());
    Steps(4);
    EXPECT_EQ(backend.Count("ReadInventory"), 1);
    EXPECT_EQ(Coins(), "1,300");
}

// The back key closes the alert without running what accepting it would start, so the inventory
// read does not happen.
TEST_F(Actions, DismissingTheFreeCoinAlertWithTheBackKeyReadsNothing) {
    controller()->ShowFreeCoinAds();
    Seconds(0.5f);
    ASSERT_EQ(Alerts().size(), 1u);
    PressBack();
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(backend.Count("ReadInventory"), 0);
}

TEST_F(Actions, AVideoNotWatchedToTheEndGrantsNothing) {
    for (auto outcome : {SimulatedAdService::Outcome::Skip, SimulatedAdService::Outcome::Fail}) {
        // The service is already installed, so its settings are changed in place for the flows
        // that follow.
        ads->settings.outcome = outcome;
        controller()->ShowFreeCoinAds();
        Seconds(0.5f);
        EXPECT_FALSE(Loading());
        EXPECT_EQ(backend.Count("BuyItem"), 0);
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.no_ad_avail")});
        // The next check expects a list with exactly one text, so this alert has to be gone before
        // the nickname flow starts.
        CloseAlerts();

        controller()->ShowNickNameChangeAds();
        Seconds(0.5f);
        EXPECT_FALSE(IsOpen<UIPopupNickname>());
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.no_ad_avail")});
        CloseAlerts();
    }
}

TEST_F(Actions, AWatchedVideoOpensTheNicknamePopup) {
    controller()->ShowNickNameChangeAds();
    EXPECT_TRUE(Loading());
    Seconds(0.5f);
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(IsOpen<UIPopupNickname>());
    EXPECT_TRUE(Alerts().empty());
}

// The video was watched but the coins did not arrive: the player is told, as for any failed purchase.
TEST_F(Actions, AFailedFreeCoinGrantEndsTheWaitAndSaysSo) {
    // The failure is placed on the purchase call behind the video, so the video itself still plays
    // to its end.
    backend.failures["BuyItem"] = BackendError{400, "bad", "no ticket"};
    controller()->ShowFreeCoinAds();
    Seconds(0.5f);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.purchase_failed")});
}

TEST_F(Actions, TheFreeCoinButtonNeedsAVideoAndAnAdTicket) {
    // Either condition alone is not enough: a ready video with 0 tickets hides the button, and so
    // do 5 tickets without a ready video.
    struct Case {
        bool ready;
        int tickets;
        bool shown;
    } cases[] = {{true, 5, true}, {true, 0, false}, {false, 5, false}};
    UIPageMain* page = Find<UIPageMain>();
    for (const Case& c : cases) {
        ads->settings.placementReady = c.ready;
        server()->adTicket = c.tickets;
        // Both values were changed behind the page's back, so it is told to redraw before the
        // button is checked.
        page->Refresh();
        EXPECT_EQ(page->bonusCoinButton->activeSelf(), c.shown) << c.ready << " " << c.tickets;
    }
}
