/*
 * Drives the shop popup the way a player does: the fixture registers six units, sorts them into
 * three camp lists, opens the shop, and the tests click tabs and entry buttons and read back
 * texts, colours and active flags. A purchase runs from an entry's button through a question alert
 * to the purchase hook, which the tests watch through the recorded purchases. Selecting a tab
 * replaces its entries, so tests look units up by id again instead of keeping pointers. The last
 * test needs no shop and checks the text helpers of the detail popup alone.
 */
#include "ScreensFixture.h"
#include "platform/ui/ScrollView.h"
#include "ui/SelectionMark.h"
#include "ui/outgame/screens/ButtonInfoShopTypeTab.h"
#include "ui/outgame/screens/ListItemHero.h"
#include "ui/outgame/screens/UIPopupShop.h"
#include "ui/outgame/screens/UIPopupUnitDetailInfo.h"
#include "ui/outgame/screens/UITabShop.h"

using namespace screens_test;

namespace {
// Its units cover the cases an entry has to tell apart: owned below the maximum level, owned at
// it, and not owned.
struct ShopFixture : ScreensFixture {
    UIPopupShop* shop = nullptr;

    void SetUp() override {
        ScreensFixture::SetUp();
        // The knight carries both size-class bonuses, the dash flag and the multiple-hit flag, so
        // that one unit fills each text of the detail popup.
        RegisterUnit("ScreensTestKnight",
                     R"({"stat":{"characterSizeType":1,"cost":3,"attack":7,"maxHP":10,"accuracy":0.85,"speed":3.5,
                         "reduceDamageFromLarge":0.3,"additionalAttackToSmall":0.25},
                         "state":{"isDashCharacter":true},"weapon":{"canHurtMultipleEnemies":true}})");
        // The archer leaves out its size class, state and weapon, so the defaults show: it is
        // listed as SMALL, with no abilities.
        RegisterUnit("ScreensTestArcher", R"({"stat":{"cost":2,"attack":4,"maxHP":6,"accuracy":0.3,"speed":3}})");
        RegisterUnit("ScreensTestVeteran", R"({"stat":{"cost":5,"attack":10,"maxHP":20}})");
        RegisterUnit("ScreensTestBomber",
                     R"({"stat":{"characterSizeType":0,"cost":4,"attack":20,"maxHP":5,"accuracy":1,"speed":4},
                         "state":{"isExplosive":true,"isSuicidal":true}})");
        RegisterUnit("ScreensTestOgre", R"({"stat":{"characterSizeType":2,"cost":8,"attack":12,"maxHP":40}})");
        RegisterUnit("ScreensTestDragon", R"({"stat":{"characterSizeType":2,"cost":20,"attack":30,"maxHP":90}})");
        UnitCatalogue catalogue;
        // Arguments are id, owned, level and price. A unit that is not owned has level 0, and its
        // price is then the cost of buying it; for an owned one it is the cost of the next level.
        catalogue.humanUnitList = {Unit("ScreensTestKnight", true, 3, 500), Unit("ScreensTestArcher", false, 0, 300),
                                   Unit("ScreensTestVeteran", true, 12, 0)};
        // The bomber at level 11 and the veteran at 12 sit on either side of the upgrade limit: 11
        // can still be raised, 12 cannot.
        catalogue.monsterUnitList = {Unit("ScreensTestBomber", true, 11, 1100), Unit("ScreensTestOgre", false, 0, 700)};
        catalogue.epicUnitList = {Unit("ScreensTestDragon", false, 0, 5000)};
        // The catalogue has to be in place before the shop opens, because opening fills the
        // alliance list from it.
        units->SetCatalogue(catalogue);
        shop = screens.shop;
        shop->OpenDefaultTypeShop();
        Steps();
    }
    // The index is 0 for alliance, 1 for horde and 2 for epic, the same order as shopItemList.
    ButtonInfoShopTypeTab* Tab(int i) const { return shop->shopTypeTabButtonList[size_t(i)]; }
    // Reads the list opened last, so the result changes with the selected tab.
    std::vector<ListItemHero*> Shown() const { return shop->lastOpenShopItemList->Entries(); }
    // Searches only the selected tab and returns null for a unit of another camp. Select the right
    // tab first, since most callers use the result without a test.
    ListItemHero* Entry(const std::string& id) const {
        for (ListItemHero* e : Shown())
            if (e->referencedUnit.characterId == id) return e;
        return nullptr;
    }
};
}  // namespace

TEST_F(ShopFixture, OpensOnTheAllianceTabWithTheCampsUnitsInCatalogueOrder) {
    EXPECT_TRUE(shop->IsOpen());
    // The selected tab is the one that cannot be clicked; the other two stay open to the player.
    EXPECT_FALSE(Tab(0)->button->interactable);
    EXPECT_TRUE(Tab(1)->button->interactable);
    EXPECT_TRUE(Tab(2)->button->interactable);
    EXPECT_EQ(shop->lastSelectedShopTypeTabButton, Tab(0));
    // selected tab: background in the open colour, label in the close colour; the others reversed
    EXPECT_EQ(Tab(0)->background->color, Tab(0)->openColor);
    EXPECT_EQ(Tab(0)->tapName->color, Tab(0)->closeColor);
    EXPECT_EQ(Tab(1)->background->color, Tab(1)->closeColor);
    EXPECT_EQ(Tab(1)->tapName->color, Tab(1)->openColor);

    EXPECT_EQ(shop->lastOpenShopItemList, shop->shopItemList[0]);
    // All lists share one scroll view, so its content must follow the selected list, or scrolling
    // would move a hidden one.
    EXPECT_EQ(shop->scrollRect->content, shop->shopItemList[0]->gameObject());
    EXPECT_TRUE(shop->shopItemList[0]->gameObject()->activeSelf());
    EXPECT_FALSE(shop->shopItemList[1]->gameObject()->activeSelf());
    auto entries = Shown();
    // Stops here on a wrong count, as the lines below index into the vector.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->referencedUnit.characterId, "ScreensTestKnight");
    EXPECT_EQ(entries[2]->referencedUnit.characterId, "ScreensTestVeteran");
    EXPECT_EQ(entries[0]->unitThumbnail->sprite, "Shop Thumbnail/ScreensTestKnight");
    EXPECT_EQ(entries[0]->unitNameText->text, L("Unit.ScreensTestKnight"));
    EXPECT_EQ(entries[0]->unitCampPlate->color, entries[0]->allianceColor);
}

TEST_F(ShopFixture, EntryShowsLevelPriceAndOwnership) {
    ListItemHero* veteran = Entry("ScreensTestVeteran");  // owned, level 12
    EXPECT_EQ(veteran->unitLevelText->text, "Lv. 12");
    EXPECT_EQ(veteran->levelUpButtonText->text, L("UI.Shop.MaxLevel"));
    // Click returns false when the button is not interactable, which is how the maximum level
    // refuses an upgrade.
    EXPECT_FALSE(veteran->levelUpButton->Click());
    EXPECT_FALSE(veteran->lockDisplay->activeSelf());

    ListItemHero* knight = Entry("ScreensTestKnight");  // owned, level 3
    EXPECT_EQ(knight->unitLevelText->text, "Lv. 3");
    // The upgrade label holds the price and the word on two lines, joined by a newline.
    EXPECT_EQ(knight->levelUpButtonText->text, "500 Coins\n" + L("UI.Shop.Upgrade"));
    EXPECT_TRUE(knight->levelUpButton->IsInteractable());
    EXPECT_FALSE(knight->lockDisplay->activeSelf());

    ListItemHero* archer = Entry("ScreensTestArcher");  // not owned
    // Level 0 is shown as level 1, and the upgrade label is a mere dash because an unowned unit
    // can only be bought.
    EXPECT_EQ(archer->unitLevelText->text, "Lv. 1");
    EXPECT_EQ(archer->levelUpButtonText->text, " - ");
    EXPECT_EQ(archer->buyButtonText->text, "300 Coins");
    EXPECT_TRUE(archer->lockDisplay->activeSelf());
    EXPECT_TRUE(archer->buyButton->IsInteractable());
}

// Level 11 is the last one with an upgrade to sell, so an off-by-one in the limit shows up here.
// The price of 1100 also proves the thousands separator.
TEST_F(ShopFixture, LevelElevenShowsItsPriceOnTheHordeTab) {
    ASSERT_TRUE(Tab(1)->button->Click());
    ListItemHero* bomber = Entry("ScreensTestBomber");
    ASSERT_NE(bomber, nullptr);
    EXPECT_EQ(bomber->unitLevelText->text, "Lv. 11");
    EXPECT_EQ(bomber->levelUpButtonText->text, "1,100 Coins\n" + L("UI.Shop.Upgrade"));
    EXPECT_TRUE(bomber->levelUpButton->IsInteractable());
    EXPECT_EQ(bomber->unitCampPlate->color, bomber->hordeColor);
}

// The shown value is base * (1 + 0.1 * (level - 1)), with level 0 treated as 1. For the knight's
// attack that is 7 * 1.2 = 8.4. Accuracy and speed do not grow.
TEST_F(ShopFixture, BattleValuesGrowTenPercentPerLevelAboveOne) {
    ListItemHero* knight = Entry("ScreensTestKnight");  // level 3: 7 -> 8.4, 10 -> 12
    // The entry puts a star before the cost; the detail popup shows the bare number.
    EXPECT_EQ(knight->unitCostText->text,
              "\u2605"
              "3");
    EXPECT_EQ(knight->unitAtkText->text, "8.4");
    EXPECT_EQ(knight->unitHpText->text, "12");
    // Accuracy is stored as a fraction and shown as a percentage without a sign: 0.85 gives 85.
    EXPECT_EQ(knight->unitAccText->text, "85");
    EXPECT_EQ(knight->unitSpeadText->text, "3.5");
    ListItemHero* archer = Entry("ScreensTestArcher");  // level 0: the stats as they are
    EXPECT_EQ(archer->unitAtkText->text, "4");
    EXPECT_EQ(archer->unitHpText->text, "6");
    EXPECT_EQ(archer->unitAccText->text, "30");
    EXPECT_EQ(archer->unitSpeadText->text, "3");

    // Whole results drop the decimal, as 10 at level 2 gives 11, and others keep one digit: 3 at
    // level 12 is 3 * 2.1 = 6.3.
    const struct {
        int value, level;
        const char* text;
    } cases[] = {{7, 3, "8.4"}, {10, 2, "11"}, {10, 1, "10"}, {10, 0, "10"}, {3, 12, "6.3"}, {1, 5, "1.4"}};
    for (const auto& c : cases) EXPECT_EQ(ListItemHero::LevelledValueText(c.value, c.level), c.text) << c.value << " at " << c.level;
}

TEST_F(ShopFixture, SelectingATabShowsAndRebuildsItsList) {
    // Kept across the rebuild to tell a replaced entry from a reused one.
    ListItemHero* firstAlliance = Shown()[0];
    ASSERT_TRUE(Tab(1)->button->Click());
    EXPECT_FALSE(Tab(1)->button->interactable);
    EXPECT_TRUE(Tab(0)->button->interactable);
    EXPECT_EQ(Tab(0)->background->color, Tab(0)->closeColor);
    EXPECT_FALSE(Tab(1)->button->Click());  // the selected tab does not react
    EXPECT_EQ(shop->lastOpenShopItemList, shop->shopItemList[1]);
    // The scroll view has moved on to the horde list together with the visible list.
    EXPECT_EQ(shop->scrollRect->content, shop->shopItemList[1]->gameObject());
    EXPECT_FALSE(shop->shopItemList[0]->gameObject()->activeSelf());
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1]->referencedUnit.characterId, "ScreensTestOgre");

    // back to alliance: a new set of entries, none left over from before
    ASSERT_TRUE(Tab(0)->button->Click());
    auto rebuilt = Shown();
    ASSERT_EQ(rebuilt.size(), 3u);
    EXPECT_NE(rebuilt[0], firstAlliance);
    EXPECT_TRUE(firstAlliance->gameObject()->destroyed());

    ASSERT_TRUE(Tab(2)->button->Click());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0]->unitCampPlate->color, Shown()[0]->epicColor);

    // reopening always returns to the alliance tab
    shop->Close();
    Steps();
    shop->OpenDefaultTypeShop();
    EXPECT_EQ(shop->lastSelectedShopTypeTabButton, Tab(0));
    EXPECT_FALSE(Tab(0)->button->interactable);
    EXPECT_TRUE(Tab(2)->button->interactable);
    // The epic list was the open one when the shop closed, so reopening must hide it as well as
    // show the alliance list.
    EXPECT_FALSE(shop->shopItemList[2]->gameObject()->activeSelf());
    EXPECT_EQ(Shown().size(), 3u);
}

// Walks through cancel, buy, upgrade and an upgrade on another tab, then compares everything the
// hook received in one go at the end.
TEST_F(ShopFixture, SpendingCoinsAsksFirstAndOnlyAnAcceptedPurchaseGoesToTheController) {
    // Answers the question the last button opened; accept: true, cancel: false.
    auto answer = [&](bool accept) {
        // A failed ASSERT leaves only this lambda, not the test, so the checks after the call
        // still run.
        UIPopupAlert* question = LastAlert();
        ASSERT_NE(question, nullptr);
        ASSERT_NE(question->cancelButton, nullptr);  // two buttons: the player can say no
        ASSERT_TRUE((accept ? question->acceptButton : question->cancelButton)->Click());
        // Gives the popup its frames to close; the next look at the open alerts relies on that.
        Steps();
    };
    ASSERT_TRUE(Entry("ScreensTestArcher")->buyButton->Click());
    Steps();
    // The click alone must spend nothing; only the question is open at this point.
    EXPECT_TRUE(purchases.empty());
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{
                                LocalizationService::Instance()->Format("UI.Shop.ConfirmBuy", {"300", L("Unit.ScreensTestArcher")})});
    answer(false);
    EXPECT_TRUE(purchases.empty());
    EXPECT_TRUE(AlertTexts().empty());

    ASSERT_TRUE(Entry("ScreensTestArcher")->buyButton->Click());
    answer(true);
    ASSERT_TRUE(Entry("ScreensTestKnight")->levelUpButton->Click());
    Steps();
    // The third argument is the level being bought, the current 3 plus 1.
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{LocalizationService::Instance()->Format("UI.Shop.ConfirmUpgrade",
                                                                                             {"500", L("Unit.ScreensTestKnight"), "4"})});
    answer(true);
    // The bomber is found only while the horde tab is selected, and the purchase then carries that
    // tab's shop type.
    ASSERT_TRUE(Tab(1)->button->Click());
    ASSERT_TRUE(Entry("ScreensTestBomber")->levelUpButton->Click());
    answer(true);
    using P = std::tuple<ShopType, std::string, bool>;
    // Three records for four questions: the cancelled one left no trace, and the order is that of
    // the accepted answers.
    EXPECT_EQ(purchases, (std::vector<P>{{ShopType::ALLIANCE, "ScreensTestArcher", false},
                                         {ShopType::ALLIANCE, "ScreensTestKnight", false},
                                         {ShopType::HORDE, "ScreensTestBomber", false}}));
    // Both question texts must exist in each of these languages, since the checks above ran in one
    // language only.
    for (const char* language : {"en", "ko", "zh-CHS"}) {
        LocalizationService::Instance()->SetCurrentLanguage(language);
        for (const char* key : {"UI.Shop.ConfirmBuy", "UI.Shop.ConfirmUpgrade"})
            EXPECT_TRUE(LocalizationService::Instance()->Lookup(key).found) << language << " " << key;
    }
    // The service is a shared instance, so the language is set back for whatever runs next.
    LocalizationService::Instance()->SetCurrentLanguage("en");

    // the controller's redraw once the backend has answered shows the new state
    units->MonsterUnitList()[0].level = 12;
    // Changing the catalogue does not touch the entries on screen; the refresh rebuilds them, and
    // Entry must be called again afterwards.
    shop->RefreshItemList(ShopType::HORDE);
    EXPECT_EQ(Entry("ScreensTestBomber")->unitLevelText->text, "Lv. 12");
    EXPECT_FALSE(Entry("ScreensTestBomber")->levelUpButton->IsInteractable());

    screens.hooks->purchaseUnitItem = nullptr;  // no controller: nothing happens but a warning
    // Even without the hook the button works and the question appears, so the answer below has
    // something to accept.
    EXPECT_TRUE(Entry("ScreensTestOgre")->buyButton->Click());
    answer(true);
    EXPECT_TRUE(Log::Contains("UIPopupShop.OnPurchaseUnit: the outgame hook is not set"));
}

TEST_F(ShopFixture, TheSelectedTabReadsAsSelectedInItsOpenColour) {
    // A tab without a mark counts as not marked instead of crashing the test.
    auto marked = [&](int i) { return Tab(i)->selectionMark && Tab(i)->selectionMark->IsShown(); };
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
    // The mark's fill has the same colour as the selected background, so the label needs the close
    // colour to stand out.
    EXPECT_EQ(Tab(0)->selectionMark->fill->color, Tab(0)->openColor);
    EXPECT_EQ(Tab(0)->tapName->color, Tab(0)->closeColor);  // dark text on the light fill
    ASSERT_TRUE(Tab(2)->button->Click());
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(2));
    EXPECT_EQ(Tab(0)->tapName->color, Tab(0)->openColor);
}

// Opens the popup for three units in turn, which also shows that texts of the previous unit are
// replaced, including by empty ones.
TEST_F(ShopFixture, DetailButtonFillsTheUnitDetails) {
    UIPopupUnitDetailInfo* detail = screens.unitDetailInfo;
    ASSERT_TRUE(Entry("ScreensTestKnight")->detailButton->Click());
    Steps();
    EXPECT_TRUE(detail->IsOpen());
    EXPECT_EQ(detail->labelList[0]->text, L("UI.UnitDetailInfo.SpecialAbility"));
    EXPECT_EQ(detail->labelList[2]->text, L("UI.UnitDetailInfo.AdditionalDamage"));
    EXPECT_EQ(detail->unitNameText->text, L("Unit.ScreensTestKnight"));
    // Size class 1 reads as MEDIUM, followed by the general word for type.
    EXPECT_EQ(detail->unitTypeText->text, L("UI.UnitDetailInfo.Type.MEDIUM") + " " + L("UI.UnitDetailInfo.Type"));
    EXPECT_EQ(detail->unitCostText->text, "3");
    EXPECT_EQ(detail->unitLevelText->text, "3");
    // The same levelled values as on the shop entry: 7 and 10 at level 3.
    EXPECT_EQ(detail->unitAtkText->text, "8.4");
    EXPECT_EQ(detail->unitHpText->text, "12");
    EXPECT_EQ(detail->unitAccText->text, "85");
    EXPECT_EQ(detail->unitSpeedText->text, "3.5");
    EXPECT_EQ(detail->specialAbilityText->text, L("Unit.SpecialAbility.MultipleAttack") + " " + L("Unit.SpecialAbility.ChargeAttack"));
    // The fraction 0.3 becomes 30%, and size classes without a value are left out.
    EXPECT_EQ(detail->reduceDamageText->text, L("UI.UnitDetailInfo.Type.LARGE") + ": 30%");
    EXPECT_EQ(detail->additionalDamageText->text, L("UI.UnitDetailInfo.Type.SMALL") + ": 25%");

    // an unowned unit (level 0) shows level 1; nothing to list gives empty texts
    detail->Close();
    Steps();
    ASSERT_TRUE(Entry("ScreensTestArcher")->detailButton->Click());
    // Read without a step in between: the click itself fills the texts.
    EXPECT_EQ(detail->unitLevelText->text, "1");
    EXPECT_EQ(detail->unitTypeText->text, L("UI.UnitDetailInfo.Type.SMALL") + " " + L("UI.UnitDetailInfo.Type"));
    EXPECT_EQ(detail->specialAbilityText->text, "");
    EXPECT_EQ(detail->reduceDamageText->text, "");

    // an explosive, suicidal unit shows only the suicide attack
    ASSERT_TRUE(Tab(1)->button->Click());
    // Calls the handler directly while the popup still shows the archer, so an open popup has to
    // take over the new unit.
    Entry("ScreensTestBomber")->OnDetailButtonClick();
    EXPECT_EQ(detail->specialAbilityText->text, L("Unit.SpecialAbility.SucideAttack"));
}

TEST(UnitDetailTexts, AbilitiesAndSizeClassPercentages) {
    World world;
    using D = UIPopupUnitDetailInfo;
    const std::string multiple = L("Unit.SpecialAbility.MultipleAttack"), charge = L("Unit.SpecialAbility.ChargeAttack"),
                      heal = L("Unit.SpecialAbility.SelfHeal"), suicide = L("Unit.SpecialAbility.SucideAttack"),
                      explosive = L("Unit.SpecialAbility.ExplosiveAttack");
    // The flags stand for multiple attack, charge, self heal, explosive and suicidal, in that
    // order.
    EXPECT_EQ(D::SpecialAbilityText(false, false, false, false, false), "");
    EXPECT_EQ(D::SpecialAbilityText(true, true, true, true, false), multiple + " " + charge + " " + heal + " " + explosive);
    // Being suicidal turns the explosive text into the suicide text; the two are not listed
    // together.
    EXPECT_EQ(D::SpecialAbilityText(false, false, true, true, true), heal + " " + suicide);
    EXPECT_EQ(D::SpecialAbilityText(false, false, false, false, true), "");  // suicidal alone adds nothing

    const std::string large = L("UI.UnitDetailInfo.Type.LARGE"), medium = L("UI.UnitDetailInfo.Type.MEDIUM"),
                      small = L("UI.UnitDetailInfo.Type.SMALL");
    // The arguments are the percentages for large, medium and small, and the text keeps that
    // order.
    EXPECT_EQ(D::SizeClassPercentText(30, 0, 0), large + ": 30%");
    // In float, 0.3f * 100.0f comes out slightly above 30, so this fails if the number is printed
    // without rounding.
    EXPECT_EQ(D::SizeClassPercentText(0.3f * 100.0f, 12.5f, 5), large + ": 30% " + medium + ": 12.5% " + small + ": 5%");
    EXPECT_EQ(D::SizeClassPercentText(0, -10, 20), small + ": 20%");  // only positive values are listed
    EXPECT_EQ(D::SizeClassPercentText(0, 0, 0), "");
    // Compares the characters, as a plain EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(D::SizeClassName(CharacterSizeType::NONE), "NONE");
}
