/*
 * Drives the in-game HUD's selection controls through simulated clicks and checks what the player
 * then sees. A choice runs from camp button to class tab to unit card. Each click must update
 * three things together: the button states, the spawn state (currentSelectedCamp and
 * CurrentSelectedUnitId) and the stat panel. Ownership, campaign camp and language are set before
 * Load, so the screen starts with them. The sandbox and the campaign lock different cards and
 * tabs, and each gets its own test. The first two tests need no scene, because they check static
 * text helpers.
 */
#include "HudFixture.h"
#include "data/CampaignDataManager.h"
#include "match/CampaignController.h"
#include "platform/ui/Image.h"
#include "ui/SelectionMark.h"
#include "units/CharacterStat.h"
#include "units/UnitTemplate.h"

namespace {
constexpr const char* kFootMan = "CharacterHumanFootMan";
constexpr const char* kPeasant = "CharacterHumanPeasant";
constexpr const char* kPeon = "CharacterOrcPeon";
constexpr const char* kGladiator = "CharacterHumanGladiator";  // EPIC, MELEE
constexpr const char* kAssassin = "CharacterElfAssassin";      // EPIC, MELEE
}  // namespace

// Growth counts the levels above the first: value * (1 + 0.1 * (level - 1)). So 20 at level 3 is
// 20 * 1.2 = 24, and 130 at level 10 is 130 * 1.9 = 247. Level 0 must not shrink the value: 7
// stays 7 instead of dropping to 6.3.
TEST(UIUnitStatMenu, AttackAndHealthGrowATenthPerLevel) {
    struct Case {
        int value, level;
        const char* shown;
    } cases[] = {{20, 3, "24"}, {20, 1, "20"}, {33, 4, "42.9"}, {15, 2, "16.5"}, {7, 0, "7"}, {130, 10, "247"}};
    for (const Case& c : cases) EXPECT_EQ(UIUnitStatMenu::GrownValue(c.value, c.level), c.shown) << c.value << " at " << c.level;
    // A whole number is written without a decimal point, and a fraction keeps just the digits it
    // needs.
    EXPECT_EQ(UIUnitStatMenu::GeneralNumber(85.0f, 7), "85");
    EXPECT_EQ(UIUnitStatMenu::GeneralNumber(2.5f, 7), "2.5");
}

TEST(UIViewIngameHUD, TheCountdownTruncatesTowardZero) {
    EXPECT_EQ(HudMatchStatus::RemainTimeText(3.7f), "3");
    EXPECT_EQ(HudMatchStatus::RemainTimeText(-0.5f), "0");
    EXPECT_EQ(HudMatchStatus::RemainTimeText(-1.5f), "-1");
    EXPECT_EQ(HudMatchStatus::RemainTimeText(55.0f), "55");
}

TEST(UIViewIngameHUD, LabelsComeFromTheCurrentLanguage) {
    HudFixture f(BattleType::SANDBOX);
    // The language is switched before Load, so the labels are filled in Korean while the screen
    // starts.
    LocalizationService::Instance()->SetCurrentLanguage("ko");
    f.Load();
    UIViewIngameHUD* hud = f.hud();
    const std::pair<Text*, const char*> labels[] = {
        {hud->deployment->allianceText, "Faction.Alliance"}, {hud->deployment->hordeText, "Faction.Horde"},
        {hud->deployment->epicText, "Faction.Epic"},         {hud->deployment->meleeText, "Unit.Type.Melee"},
        {hud->deployment->rangedText, "Unit.Type.Ranged"},   {hud->deployment->mountedText, "Unit.Type.Mounted"},
        {hud->deployment->specialText, "Unit.Type.Special"}, {hud->buttons->exitText, "UI.Ingame.Exit"},
        {hud->buttons->readyText, "UI.Ingame.Ready"},        {hud->buttons->surrenderText, "UI.Ingame.GiveUp"},
        {hud->board->spawnModeText, "UI.Ingame.AutoMode"}};
    for (const auto& [text, key] : labels) {
        ASSERT_NE(text, nullptr) << key;
        EXPECT_EQ(text->text, f.Localized(key)) << key;
        // Equal texts alone would not prove that a translation exists, since both sides are looked
        // up by the same key. The found flag settles it.
        EXPECT_TRUE(LocalizationService::Instance()->Lookup(key).found) << key;
    }
    for (const auto& [text, key] : hud->labels) EXPECT_TRUE(LocalizationService::Instance()->Lookup(key).found) << key;
    // The localization service is a singleton shared by the tests in this process, so the language
    // is put back for those that follow.
    LocalizationService::Instance()->SetCurrentLanguage("en");
}

// Walks one session through camp, class and unit changes without reloading. Later checks rely on
// the state left by earlier clicks, so the order of the steps matters.
TEST(UIViewIngameHUD, ChoosingCampClassAndUnitSelectsOneButtonOfEachRow) {
    HudFixture f(BattleType::SANDBOX);
    f.Load();
    UIViewIngameHUD* hud = f.hud();
    auto* alliance = hud->deployment->campSelectButtonInfoList[0];
    auto* horde = hud->deployment->campSelectButtonInfoList[1];
    // A chosen button stops being interactable. In this test a false interactable therefore means
    // selected, and true means it was released again.
    EXPECT_FALSE(alliance->button->interactable);  // ALLIANCE is chosen at start
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->uiUnitStatMenu));

    // The melee tab is open from the start: the panel shows the camp's cards, none chosen yet.
    EXPECT_EQ(hud->deployment->lastSelectClassTapButton, hud->deployment->classTabButtonList[0]);
    EXPECT_FALSE(hud->deployment->classTabButtonList[0]->button->interactable);
    EXPECT_TRUE(f.spawn()->CurrentSelectedUnitId.empty());
    ButtonInfoUnitGroup* melee = hud->deployment->allianceUnitGroup[0];
    ASSERT_FALSE(melee->childButtonList.empty());
    for (ButtonInfoUnitSelect* b : melee->childButtonList) EXPECT_TRUE(HudFixture::Shown(b));
    // Just the open class shows its cards; the next group of the same camp stays hidden until its
    // tab is clicked.
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->allianceUnitGroup[1]->childButtonList.front()));
    ButtonInfoUnitSelect* footman = f.UnitButton(Camp::ALLIANCE, UnitClass::MELEE, kFootMan);
    EXPECT_EQ(footman->unitClassName->text, f.Localized(std::string("Unit.") + kFootMan));
    EXPECT_EQ(footman->unitThumbnail->sprite, std::string("Shop Thumbnail/") + kFootMan);

    ASSERT_TRUE(footman->button->Click());
    EXPECT_EQ(f.spawn()->CurrentSelectedUnitId, kFootMan);
    EXPECT_FALSE(footman->button->interactable);
    ASSERT_TRUE(HudFixture::Shown(hud->deployment->uiUnitStatMenu));
    const CharacterStat& stat = f.world->Instance<UnitDataManager>()->GetUnitTemplate(Camp::ALLIANCE, kFootMan)->Stat();
    // Cost and attack are compared with the raw template numbers. That works because the level is
    // 1, where growth multiplies by 1.0.
    EXPECT_EQ(hud->deployment->uiUnitStatMenu->costText->text, std::to_string(stat.Cost()));
    EXPECT_EQ(hud->deployment->uiUnitStatMenu->atkText->text, std::to_string(stat.Attack()));
    EXPECT_EQ(hud->deployment->uiUnitStatMenu->lvText->text, "1");

    ButtonInfoUnitSelect* peasant = f.UnitButton(Camp::ALLIANCE, UnitClass::MELEE, kPeasant);
    ASSERT_TRUE(peasant->button->Click());
    // Choosing a second card must release the first, or the row would end up with two cards that
    // look chosen and cannot be clicked.
    EXPECT_TRUE(footman->button->interactable);
    EXPECT_FALSE(peasant->button->interactable);

    // Another camp forgets the unit and empties the selection; the same class opens in that camp.
    ASSERT_TRUE(horde->button->Click());
    EXPECT_TRUE(alliance->button->interactable);
    EXPECT_FALSE(horde->button->interactable);
    EXPECT_FALSE(hud->deployment->classTabButtonList[0]->button->interactable);
    EXPECT_EQ(hud->deployment->lastSelectClassTapButton, hud->deployment->classTabButtonList[0]);
    // The peasant card is released although its camp is now hidden. Otherwise it would still
    // refuse clicks when the player came back to the alliance.
    EXPECT_TRUE(peasant->button->interactable);
    EXPECT_EQ(hud->deployment->lastSelectUnitButton, nullptr);
    EXPECT_EQ(f.spawn()->currentSelectedCamp, Camp::HORDE);
    EXPECT_TRUE(f.spawn()->CurrentSelectedUnitId.empty());
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->uiUnitStatMenu));
    EXPECT_TRUE(HudFixture::Shown(hud->deployment->unitGroupParent[1]));
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->unitGroupParent[0]));

    // The horde's melee group replaces the alliance group opened before.
    EXPECT_FALSE(peasant->gameObject()->activeSelf());
    ButtonInfoUnitSelect* peon = f.UnitButton(Camp::HORDE, UnitClass::MELEE, kPeon);
    EXPECT_TRUE(HudFixture::Shown(peon));
    ASSERT_TRUE(peon->button->Click());
    EXPECT_EQ(f.spawn()->CurrentSelectedUnitId, kPeon);

    // A class tab clears the unit; hiding and showing the top bar then brings no stat panel back.
    ASSERT_TRUE(hud->deployment->classTabButtonList[2]->button->Click());
    // activeSelf looks at the card's own flag. Shown would also be false if just a parent were
    // hidden, so it could not tell whether the card itself was switched off.
    EXPECT_FALSE(peon->gameObject()->activeSelf());
    EXPECT_TRUE(f.spawn()->CurrentSelectedUnitId.empty());
    hud->deployment->hideTopBarButton->Click();
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->topPanel));
    // The hide and show buttons trade places, so one of them is there to undo the last click.
    EXPECT_TRUE(HudFixture::Shown(hud->deployment->showTopBarButton));
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->hideTopBarButton));
    hud->deployment->showTopBarButton->Click();
    EXPECT_TRUE(HudFixture::Shown(hud->deployment->topPanel));
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->uiUnitStatMenu));

    // With a unit chosen the stat panel goes and comes back with the top bar.
    ButtonInfoUnitSelect* rider = hud->deployment->hordeUnitGroup[2]->childButtonList.front();
    // The third class tab was opened above and hiding the bar did not close it, so a card of that
    // group can be clicked directly.
    ASSERT_TRUE(rider->button->Click());
    hud->deployment->hideTopBarButton->Click();
    EXPECT_FALSE(HudFixture::Shown(hud->deployment->uiUnitStatMenu));
    hud->deployment->showTopBarButton->Click();
    EXPECT_TRUE(HudFixture::Shown(hud->deployment->uiUnitStatMenu));
}

TEST(UIViewIngameHUD, TheStatPanelShowsThePlayersLevel) {
    HudFixture f(BattleType::SANDBOX);
    // The level is written to the unit model before the scene loads. At level 3 the growth factor
    // is 1.2, so an attack of 20 would read 24.
    f.Own(Camp::ALLIANCE, kFootMan, 3);
    f.Load();
    ASSERT_TRUE(f.Choose(Camp::ALLIANCE, UnitClass::MELEE, kFootMan));
    const CharacterStat& stat = f.world->Instance<UnitDataManager>()->GetUnitTemplate(Camp::ALLIANCE, kFootMan)->Stat();
    UIUnitStatMenu* menu = f.hud()->deployment->uiUnitStatMenu;
    EXPECT_EQ(menu->lvText->text, "3");
    EXPECT_EQ(menu->atkText->text, UIUnitStatMenu::GrownValue(stat.Attack(), 3));
    EXPECT_EQ(menu->hpText->text, UIUnitStatMenu::GrownValue(stat.MaxHP(), 3));
    // Accuracy is held as a fraction and shown as a percentage, so 0.85 reads 85%. Accuracy and
    // speed do not grow with the level, unlike attack and health.
    EXPECT_EQ(menu->accText->text, UIUnitStatMenu::GeneralNumber(stat.Accuracy() * 100.0f, 7) + "%");
    EXPECT_EQ(menu->speedText->text, UIUnitStatMenu::GeneralNumber(stat.Speed(), 7));
}

// The sandbox lends out the alliance melee units without ownership, while an epic unit needs it.
// The gladiator is owned and the assassin is not, which gives one card of each kind in the same
// group.
TEST(UIViewIngameHUD, SandboxLocksOnlyEpicUnitsThePlayerDoesNotOwn) {
    HudFixture f(BattleType::SANDBOX);
    f.Own(Camp::EPIC, kGladiator);
    f.Load();
    UIViewIngameHUD* hud = f.hud();
    // This loop has to run before any card is chosen, because a chosen card is not interactable
    // either and would look locked here.
    for (ButtonInfoUnitSelect* b : hud->deployment->allianceUnitGroup[0]->childButtonList) {
        EXPECT_TRUE(b->button->interactable) << b->UnitClassId();
        EXPECT_FALSE(b->lockDisplay->activeSelf());
    }
    ASSERT_TRUE(hud->deployment->campSelectButtonInfoList[2]->button->Click());
    ButtonInfoUnitSelect* owned = f.UnitButton(Camp::EPIC, UnitClass::MELEE, kGladiator);
    ButtonInfoUnitSelect* locked = f.UnitButton(Camp::EPIC, UnitClass::MELEE, kAssassin);
    EXPECT_TRUE(owned->button->interactable);
    EXPECT_FALSE(locked->button->interactable);
    EXPECT_TRUE(locked->lockDisplay->activeSelf());
    // Click reports false on a button that is not interactable, so a locked card cannot become the
    // chosen unit.
    EXPECT_FALSE(locked->button->Click());
}

// Runs the same checks for both campaigns with the camps swapped. The opposing camp's tab is
// locked and the player's own camp is chosen from the start.
TEST(UIViewIngameHUD, CampaignLocksUnownedUnitsAndTheCampItDoesNotAllow) {
    struct Case {
        CampaignType campaign;
        Camp locked, chosen;
    };
    for (Case c : {Case{CampaignType::ALLIANCE, Camp::HORDE, Camp::ALLIANCE}, Case{CampaignType::HORDE, Camp::ALLIANCE, Camp::HORDE}}) {
        HudFixture f(BattleType::CAMPAIGN);
        // The campaign's camp must be known before Load, because the HUD decides at its start
        // which tab to lock and which to open.
        f.world->Instance<CampaignDataManager>()->SetCurrentCamp(c.campaign);
        f.Own(Camp::ALLIANCE, kFootMan);
        f.Load();
        // Waits up to two seconds of world time for the enemy's units to be placed, which shows as
        // a team 2 cost above zero.
        ASSERT_TRUE(f.world->RunUntil([&] { return f.roster()->Team2TotalCost() > 0; }, 2.0f));
        UIViewIngameHUD* hud = f.hud();
        // The camp's enum value is its index in the button list, so the casts pick the right tab
        // for either campaign.
        ButtonInfoCampSelect* locked = hud->deployment->campSelectButtonInfoList[size_t(c.locked)];
        ButtonInfoCampSelect* chosen = hud->deployment->campSelectButtonInfoList[size_t(c.chosen)];
        EXPECT_TRUE(locked->lockImage->activeSelf());
        // A plain dark veil over the tab (no picture stretched to its shape) and a white padlock.
        const Image* veil = locked->lockImage->GetComponent<Image>();
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(veil->sprite, "");
        EXPECT_GT(veil->color.a, 0.4f);
        const GameObject* padlock = locked->lockImage->FindChild("Padlock");
        ASSERT_NE(padlock, nullptr);
        EXPECT_TRUE(padlock->activeInHierarchy());
        EXPECT_EQ(padlock->GetComponent<Image>()->sprite, "Lock");
        EXPECT_GE(padlock->GetComponent<Image>()->color.a, 0.99f);
        EXPECT_FALSE(chosen->lockImage->activeSelf());
        // Both tabs refuse clicks, one because it is locked and the other because it is already
        // chosen. The padlock and the selection mark are what tell them apart.
        EXPECT_FALSE(locked->button->interactable);
        EXPECT_FALSE(chosen->button->interactable);
        EXPECT_FALSE(locked->selectionMark->IsShown());  // locked, not chosen
        EXPECT_TRUE(chosen->selectionMark->IsShown());
        EXPECT_EQ(hud->deployment->lastAtiveCampButton, chosen);
        EXPECT_EQ(f.spawn()->currentSelectedCamp, c.chosen);
        EXPECT_TRUE(hud->deployment->campSelectButtonInfoList[2]->button->interactable);  // EPIC stays open
        // The enemy's board is not the player's to clear in a campaign, and deployment runs
        // without a countdown.
        EXPECT_FALSE(HudFixture::Shown(hud->board->team2BoardClearButton));
        EXPECT_TRUE(HudFixture::Shown(hud->buttons->bonusCostButton));
        EXPECT_FALSE(HudFixture::Shown(hud->status->timer));

        EXPECT_EQ(hud->deployment->lastSelectClassTapButton, hud->deployment->classTabButtonList[0]);  // open from the start
        for (ButtonInfoUnitSelect* b : hud->deployment->UnitGroupsOf(c.chosen)[0]->childButtonList) {
            EXPECT_TRUE(HudFixture::Shown(b)) << b->UnitClassId();
            // The foot man is the one owned unit. In the alliance run a single card is open, and
            // in the horde run no card matches, so the whole group must be locked.
            const bool owned = b->UnitClassId() == kFootMan;
            EXPECT_EQ(b->button->interactable, owned) << b->UnitClassId();
            EXPECT_EQ(b->lockDisplay->activeSelf(), !owned) << b->UnitClassId();
        }
    }
}
