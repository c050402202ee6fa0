/*
 * Builds the shop popup with its three faction tabs and lists, the template for a unit entry, and
 * the unit detail popup. The shop has one scroll view holding three lists, and each tab's click
 * handler calls the shop method for its faction. The lists start without entries and share one
 * entry template, from which they can be filled later. Widgets showing unit data begin empty and
 * are reached through pointers stored in the components. Click handlers hold plain pointers to the
 * entry or popup they call, so those must live as long as the buttons.
 */
#include "ui/outgame/screens/ShopScreenBuilder.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/SelectionMark.h"
#include "ui/UIGridLayout.h"
#include "ui/UIServices.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/screens/ButtonInfoShopTypeTab.h"
#include "ui/outgame/screens/ListItemHero.h"
#include "ui/outgame/screens/UIPopupShop.h"
#include "ui/outgame/screens/UIPopupUnitDetailInfo.h"
#include "ui/outgame/screens/UITabShop.h"

namespace {
using W = UIWidgets;

// The shop stands below the main page's top bar (84 reference pixels high), so that the coin
// balance stays in sight while the player spends coins.
constexpr glm::vec2 kShopSize{1200.0f, 620.0f};
// On a 720 high screen the shop then spans y 268 to -352. The top bar ends at 360 - 84 = 276, so 8
// pixels remain free above the shop and 8 below it.
constexpr glm::vec2 kShopOffset{0.0f, -42.0f};
// Both the entry's root and its grid cell use this size. Four columns take 1072 of the 1140 wide
// scroll view, leaving 68 for the gaps; a fifth would not fit.
constexpr glm::vec2 kEntrySize{268.0f, 250.0f};

// A caption and its value side by side; answers the value.
Text* StatPair(World& world, GameObject* parent, const char* name, const std::string& caption, glm::vec2 position) {
    // Relative to the pair's position the caption covers x -66 to -2 and the value 0 to 64. Pairs
    // placed at -66 and 66 therefore sit next to each other without overlapping and stay inside
    // the entry's half width of 134.
    W::Label(world, parent, "Caption", caption, 16, {64.0f, 26.0f}, position + glm::vec2{-34.0f, 0.0f}, TextAlignment::Left,
             UIPalette::kMuted);
    return W::Label(world, parent, name, "", 18, {64.0f, 26.0f}, position + glm::vec2{32.0f, 0.0f}, TextAlignment::Left, Colors::kWhite);
}

void BuildEntryLockDisplay(World& world, GameObject* root, ListItemHero* entry) {
    // The lock layer has no background image of its own, so the unit's picture and stats remain
    // visible through it.
    GameObject* lock = W::Stretched(world, "Lock Display", root);
    entry->lockDisplay = lock;
    // Centred on the thumbnail, which is larger (96 against 56) and so still shows around the
    // padlock.
    W::Picture(world, lock, "Padlock", "Lock", {56.0f, 56.0f}, {-74.0f, 60.0f}, UIPalette::kPicture);
    // Same size and position as the entry's level up button, so the buy button covers it while the
    // lock layer is active. Move one and the other has to move too.
    entry->buyButton = W::MakeButton(world, lock, "Buy Button", "", {150.0f, 56.0f}, {-50.0f, -95.0f}, UIPalette::kAccept,
                                     &entry->buyButtonText, 18);
    entry->buyButton->onClick.Subscribe([entry] { entry->OnBuyButtonClick(); });
}

// Creates one unit entry with blank values; its stat captions and the details caption are the
// texts fixed at this point. Buttons forward their clicks to the ListItemHero on the root, which
// also holds the pointers used to fill the entry in.
GameObject* BuildEntry(World& world, GameObject* parent) {
    GameObject* root = W::Node(world, "List Item Hero", parent, kEntrySize, {0.0f, 0.0f});
    root->AddComponent<Image>("", UIPalette::kCard);
    auto* entry = root->AddComponent<ListItemHero>();
    // A strip along the entry's top edge: 8 high around y = 121, it reaches 125, half of the
    // entry's height.
    entry->unitCampPlate = W::Picture(world, root, "Camp Plate", "", {kEntrySize.x, 8.0f}, {0.0f, 121.0f});
    entry->unitThumbnail = W::Picture(world, root, "Thumbnail", "", {96.0f, 96.0f}, {-74.0f, 60.0f});
    entry->unitNameText = W::Label(world, root, "Name", "", 20, {150.0f, 40.0f}, {52.0f, 90.0f}, TextAlignment::Left, Colors::kWhite);
    entry->unitLevelText = W::Label(world, root, "Level", "", 18, {150.0f, 28.0f}, {52.0f, 55.0f}, TextAlignment::Left, UIPalette::kMuted);
    entry->unitCostText = W::Label(world, root, "Cost", "", 20, {150.0f, 28.0f}, {52.0f, 25.0f}, TextAlignment::Left, UIPalette::kGold);
    entry->unitAtkText = StatPair(world, root, "Attack", UIServices::Localized("UI.Stat.Attack"), {-66.0f, -18.0f});
    entry->unitHpText = StatPair(world, root, "HP", UIServices::Localized("UI.Stat.HP"), {66.0f, -18.0f});
    entry->unitAccText = StatPair(world, root, "Accuracy", UIServices::Localized("UI.Stat.Accuracy"), {-66.0f, -46.0f});
    entry->unitSpeadText = StatPair(world, root, "Speed", UIServices::Localized("UI.Stat.Speed"), {66.0f, -46.0f});
    // Level up covers x -125 to 25 and the detail button 35 to 125, which leaves a gap of 10
    // between them.
    entry->levelUpButton = W::MakeButton(world, root, "Level Up Button", "", {150.0f, 56.0f}, {-50.0f, -95.0f}, UIPalette::kButton,
                                         &entry->levelUpButtonText, 16);
    entry->levelUpButton->onClick.Subscribe([entry] { entry->OnLevelupButtonClick(); });
    entry->detailButton = W::MakeButton(world, root, "Detail Button", UIServices::Localized("UI.Shop.Details"), {90.0f, 56.0f},
                                        {80.0f, -95.0f}, UIPalette::kPanelLight, nullptr, 16);
    entry->detailButton->onClick.Subscribe([entry] { entry->OnDetailButtonClick(); });
    // Comes last so that the lock layer is the topmost child and its buy button lies above the
    // level up button.
    BuildEntryLockDisplay(world, root, entry);
    return root;
}

// Turns an ordinary button into a shop tab by adding the tab component to the button's own object.
// The click handler is left to BuildShop, because each faction has its own method there.
ButtonInfoShopTypeTab* BuildTab(World& world, GameObject* parent, ShopType type, const char* labelKey, float x) {
    Text* label = nullptr;
    Button* button = W::MakeButton(world, parent, "Shop Tab", UIServices::Localized(labelKey), {220.0f, 56.0f}, {x, 215.0f},
                                   UIPalette::kPanelLight, &label, 24);
    auto* tab = button->gameObject()->AddComponent<ButtonInfoShopTypeTab>();
    tab->shopType = type;
    tab->button = button;
    // MakeButton's background image is reused, so recolouring the tab recolours the button itself.
    tab->background = button->gameObject()->GetComponent<Image>();
    tab->tapName = label;
    tab->openColor = UIPalette::kTabOpen;
    tab->closeColor = UIPalette::kPanelLight;
    // Takes its colour from openColor, which therefore has to be assigned before this line.
    tab->selectionMark = SelectionMark::Attach(world, button->gameObject(), tab->openColor);
    // Called once the button, background, caption, colours and mark are in place, so the tab is
    // fully wired when its state is first set.
    tab->SettingInteractable(true);
    return tab;
}

// The list is the scroll view's content when shown; its entries sit on a grid inside it.
UITabShop* BuildList(World& world, GameObject* scroll, const char* name, UIPopupShop* shop, const ObjectTemplatePtr& entry) {
    // The list object fills the scroll view, while the entries go into a separate grid object
    // below it. That lets a whole faction be shown or hidden by switching the one outer object.
    GameObject* content = W::Stretched(world, name, scroll);
    auto* list = content->AddComponent<UITabShop>();
    list->entryTemplate = entry;
    list->shop = shop;
    list->entryParent = W::MakeListContent(world, content, "Entries", kEntrySize, 4)->gameObject();
    // Each list starts hidden, so the three lists stacked in the same scroll view do not show
    // through one another.
    content->SetActive(false);
    return list;
}
}  // namespace

// The three lists receive this same template; it is created on the first call and kept for the
// rest of the program.
ObjectTemplatePtr ShopScreenBuilder::EntryTemplate() {
    static const ObjectTemplatePtr kEntry = std::make_shared<CodeTemplate>("Shop/List Item Hero", BuildEntry);
    return kEntry;
}

UIPopupShop* ShopScreenBuilder::BuildShop(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks) {
    const std::string title = UIServices::Localized("UI.Main.Barrack");
    GameObject* root = W::PopupFrame(world, "Shop Popup", popupCanvas, kShopSize, title);
    // Moves the finished frame down from the centre. Its children are positioned relative to it
    // and follow along.
    root->GetComponent<RectTransform>()->anchoredPosition = kShopOffset;
    auto* shop = root->AddComponent<UIPopupShop>();
    shop->hooks = std::move(hooks);
    W::CloseButton(world, root, shop);

    // The order here is the index order of shopTypeTabButtonList and must match both the click
    // handlers and the list names below; otherwise a tab would open another faction's list.
    const std::pair<ShopType, const char*> tabs[] = {
        {ShopType::ALLIANCE, "Faction.Alliance"}, {ShopType::HORDE, "Faction.Horde"}, {ShopType::EPIC, "Faction.Epic"}};
    // Tab centres come out at x = -240, 0 and 240. At 220 wide, neighbouring tabs are 20 apart.
    for (size_t i = 0; i < 3; ++i)
        shop->shopTypeTabButtonList[i] = BuildTab(world, root, tabs[i].first, tabs[i].second, -240.0f + 240.0f * float(i));
    shop->shopTypeTabButtonList[0]->button->onClick.Subscribe([shop] { shop->OnAllianceShopTabClick(); });
    shop->shopTypeTabButtonList[1]->button->onClick.Subscribe([shop] { shop->OnHordeShopTabClick(); });
    shop->shopTypeTabButtonList[2]->button->onClick.Subscribe([shop] { shop->OnEpicShopTabClick(); });

    // Spans y 185 to -305: just under the tabs, whose lower edge is at 187, and just above the
    // shop's bottom edge at -310.
    shop->scrollRect = W::MakeScrollView(world, root, "Scroll View", {1140.0f, 490.0f}, {0.0f, -60.0f});
    const char* names[] = {"Alliance List", "Horde List", "Epic List"};
    for (size_t i = 0; i < 3; ++i)
        shop->shopItemList[i] = BuildList(world, shop->scrollRect->gameObject(), names[i], shop, EntryTemplate());
    // Gives the scroll view a valid content from the start. The Alliance list is still inactive at
    // this point, so opening a tab has to activate its list.
    shop->scrollRect->content = shop->shopItemList[0]->gameObject();
    return shop;
}

// The frame gets no title, since the unit's name, written into unitNameText later, serves as the
// heading. Three rows of information follow below the type line: two of stats, then the stacked
// text sections.
UIPopupUnitDetailInfo* ShopScreenBuilder::BuildUnitDetailInfo(World& world, GameObject* popupCanvas) {
    GameObject* root = W::PopupFrame(world, "Unit Detail Info Popup", popupCanvas, {760.0f, 600.0f});
    auto* popup = root->AddComponent<UIPopupUnitDetailInfo>();
    W::CloseButton(world, root, popup);
    popup->unitNameText = W::Label(world, root, "Unit Name", "", 34, {600.0f, 50.0f}, {0.0f, 255.0f}, TextAlignment::Center,
                                   UIPalette::kGold);
    popup->unitTypeText = W::Label(world, root, "Unit Type", "", 22, {600.0f, 32.0f}, {0.0f, 210.0f}, TextAlignment::Center,
                                   UIPalette::kMuted);

    // Pairs a caption key with the address of the popup field that receives the value label, so
    // one loop can create the six stats and store each pointer in its own field.
    struct Stat {
        const char* key;
        Text** field;
        glm::vec2 position;
    };
    // Forms a grid of three columns at x -230, 0 and 230 and two rows at y 150 and 90.
    const Stat stats[] = {
        {"UI.Stat.Cost", &popup->unitCostText, {-230.0f, 150.0f}}, {"UI.Stat.Level", &popup->unitLevelText, {0.0f, 150.0f}},
        {"UI.Stat.Attack", &popup->unitAtkText, {230.0f, 150.0f}}, {"UI.Stat.HP", &popup->unitHpText, {-230.0f, 90.0f}},
        {"UI.Stat.Accuracy", &popup->unitAccText, {0.0f, 90.0f}},  {"UI.Stat.Speed", &popup->unitSpeedText, {230.0f, 90.0f}}};
    for (const Stat& stat : stats) {
        // The caption sits 14 above the stat's position and the value 14 below. For the cost at y
        // = 150 that gives centres of 164 and 136, so the 24 and 30 high labels just clear each
        // other.
        W::Label(world, root, "Caption", UIServices::Localized(stat.key), 18, {200.0f, 24.0f}, stat.position + glm::vec2{0.0f, 14.0f},
                 TextAlignment::Center, UIPalette::kMuted);
        *stat.field = W::Label(world, root, stat.key, "", 24, {200.0f, 30.0f}, stat.position + glm::vec2{0.0f, -14.0f});
    }
    // Index i links a section's body to labelList[i], its heading, so the order here decides which
    // heading belongs to which text.
    Text** sections[] = {&popup->specialAbilityText, &popup->reduceDamageText, &popup->additionalDamageText};
    for (size_t i = 0; i < 3; ++i) {
        // Headings land at y = 20, -75 and -170 with their bodies 42 lower. The last body is
        // centred at -212 and ends at -238, inside the popup's lower edge at -300; a fourth
        // section would run past it.
        const float y = 20.0f - 95.0f * float(i);
        popup->labelList[i] = W::Label(world, root, "Heading", "", 24, {680.0f, 30.0f}, {0.0f, y}, TextAlignment::Left, UIPalette::kGold);
        *sections[i] = W::Label(world, root, "Section", "", 20, {680.0f, 52.0f}, {0.0f, y - 42.0f}, TextAlignment::Left, Colors::kWhite);
    }
    return popup;
}
