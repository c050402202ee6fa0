/*
 * Creates the object trees of the campaign popup and of the page's tab view and wires their tabs.
 * Both go through one templated helper that fills the host's tab and container arrays by index and
 * subscribes the host's click handlers. The containers start hidden, and their lists get the
 * shared button template and the hooks but no battle buttons yet: ListCampaign makes those at its
 * first refresh.
 */
#include "ui/outgame/screens/CampaignScreenBuilder.h"

#include <array>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/SelectionMark.h"
#include "ui/UIGridLayout.h"
#include "ui/UIServices.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/screens/ButtonInfoCampaign.h"
#include "ui/outgame/screens/ButtonInfoCampaignTypeTab.h"
#include "ui/outgame/screens/ListCampaign.h"
#include "ui/outgame/screens/UIPopupCampaignSelect.h"
#include "ui/outgame/screens/UITabCampaignSelect.h"

namespace {
using W = UIWidgets;

// Used for the button itself and for the grid of the lists, so the two stay in step. Seven columns
// of 120 take 840 of the 940 units of the list area and leave 100 for gaps and margins.
constexpr glm::vec2 kButtonSize{120.0f, 120.0f};
constexpr int kColumns = 7;

// labelKey is localized for the tab's caption; listName becomes the container object's name.
struct CampaignInfo {
    CampaignType type;
    const char* labelKey;
    const char* listName;
};
// The order matters: entry i fills slot i of the host's arrays, while the click subscriptions
// below and CampaignTabs::ApplyLocks address the slots by fixed index.
constexpr CampaignInfo kCampaigns[] = {{CampaignType::TUTORIAL, "UI.Campaign.Tutorial", "Tutorial List"},
                                       {CampaignType::ALLIANCE, "Faction.Alliance", "Alliance List"},
                                       {CampaignType::HORDE, "Faction.Horde", "Horde List"}};

// Makes a battle button without number or click handler; ListCampaign::Build adds both, since only
// there the battle's number is known. Both decorations start hidden until a refresh picks the
// button's state.
GameObject* BuildButton(World& world, GameObject* parent) {
    GameObject* root = W::Node(world, "Campaign Button", parent, kButtonSize, {0.0f, 0.0f});
    auto* info = root->AddComponent<ButtonInfoCampaign>();
    root->AddComponent<Image>("", UIPalette::kButton);
    info->defaultButton = root->AddComponent<Button>();
    info->defaultButtonNumber = W::Stretched(world, "Number", root)->AddComponent<Text>();
    info->defaultButtonNumber->fontSize = 40;
    GameObject* clear = W::Node(world, "Clear Decoration", root, {40.0f, 40.0f}, {36.0f, 36.0f});
    clear->AddComponent<Image>("Clear", UIPalette::kGold);
    clear->SetActive(false);
    info->clearDecoration = clear;
    GameObject* lock = W::Stretched(world, "Lock Decoration", root);
    lock->AddComponent<Image>("Lock", UIPalette::kShade);
    lock->SetActive(false);
    info->lockDecoration = lock;
    return root;
}

// Places one tab at x, y and hands it the widgets that its state changes work on.
ButtonInfoCampaignTypeTab* BuildTab(World& world, GameObject* parent, const CampaignInfo& campaign, float x, float y) {
    Text* label = nullptr;
    Button* button = W::MakeButton(world, parent, "Campaign Tab", UIServices::Localized(campaign.labelKey), {260.0f, 56.0f}, {x, y},
                                   UIPalette::kPanelLight, &label, 24);
    auto* tab = button->gameObject()->AddComponent<ButtonInfoCampaignTypeTab>();
    tab->campaignType = campaign.type;
    tab->button = button;
    // The picture MakeButton put on the button's own object; SettingInteractable recolours it.
    tab->background = button->gameObject()->GetComponent<Image>();
    tab->tapName = label;
    tab->openColor = UIPalette::kTabOpen;
    tab->closeColor = UIPalette::kPanelLight;
    GameObject* lock = W::Node(world, "Lock", button->gameObject(), {36.0f, 36.0f}, {105.0f, 0.0f});
    lock->AddComponent<Image>("Lock", Colors::kWhite);
    lock->SetActive(false);
    tab->lockButtonUi = lock;
    // Attach takes openColor, so the tab's colours have to be assigned before this.
    tab->selectionMark = SelectionMark::Attach(world, button->gameObject(), tab->openColor);
    // Comes last because it applies the state to the button, picture, texts and colours set above.
    // A new tab therefore starts pressable, not selected.
    tab->SettingInteractable(true);
    return tab;
}

// A container (a scroll view's content when shown) holding the campaign's list on a grid.
GameObject* BuildContainer(World& world, GameObject* parent, const CampaignInfo& campaign,
                           const std::shared_ptr<OutgameScreenHooks>& hooks) {
    GameObject* container = W::Stretched(world, campaign.listName, parent);
    UIGridLayout* grid = W::MakeListContent(world, container, "Battles", kButtonSize, kColumns);
    // The list sits on the grid's object: ListCampaign::Build creates the buttons under its own
    // object and looks for the UIGridLayout there. CampaignTabs::ListOf finds it from the
    // container through the child search.
    auto* list = grid->gameObject()->AddComponent<ListCampaign>();
    list->campaignType = campaign.type;
    list->campaignButtonTemplate = CampaignScreenBuilder::ButtonTemplate();
    list->hooks = hooks;
    // Hidden until a container is chosen, for example through CampaignTabs::ShowAndRefresh.
    container->SetActive(false);
    return container;
}

// The three tabs in a row at height y and their containers under listParent.
template <typename Host>
void BuildTabsAndLists(World& world, GameObject* tabParent, GameObject* listParent, float y, Host* host,
                       const std::shared_ptr<OutgameScreenHooks>& hooks) {
    // x runs -290, 0, 290; with tabs 260 wide that leaves a gap of 30 between neighbours.
    for (size_t i = 0; i < 3; ++i) {
        host->campaignTypeTapButton[i] = BuildTab(world, tabParent, kCampaigns[i], -290.0f + 290.0f * float(i), y);
        host->campaignParentList[i] = BuildContainer(world, listParent, kCampaigns[i], hooks);
    }
    // Needs the array filled by the loop above. The handlers keep a plain pointer to the host,
    // which must live as long as the tabs can be pressed; both callers pass a component of the
    // very object the tabs hang under.
    host->campaignTypeTapButton[0]->button->onClick.Subscribe([host] { host->OnTutorialTabButtonClick(); });
    host->campaignTypeTapButton[1]->button->onClick.Subscribe([host] { host->OnAllianceTabButtonClick(); });
    host->campaignTypeTapButton[2]->button->onClick.Subscribe([host] { host->OnHordeTabButtonClick(); });
}
}  // namespace

// Created at the first call and then shared by the lists of the popup and of the tab view.
ObjectTemplatePtr CampaignScreenBuilder::ButtonTemplate() {
    static const ObjectTemplatePtr kButton = std::make_shared<CodeTemplate>("Campaign/Campaign Button", BuildButton);
    return kButton;
}

UIPopupCampaignSelect* CampaignScreenBuilder::BuildPopup(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks) {
    const std::string title = UIServices::Localized("UI.Main.Campaign");
    GameObject* root = W::PopupFrame(world, "Campaign Select Popup", popupCanvas, {1000.0f, 620.0f}, title);
    auto* popup = root->AddComponent<UIPopupCampaignSelect>();
    W::CloseButton(world, root, popup);
    popup->scrollRect = W::MakeScrollView(world, root, "Scroll View", {940.0f, 440.0f}, {0.0f, -60.0f});
    BuildTabsAndLists(world, root, popup->scrollRect->gameObject(), 215.0f, popup, hooks);
    // The scroll view needs one container as its content, and the tutorial's comes first. This has
    // to follow BuildTabsAndLists, which fills campaignParentList; the container itself is still
    // inactive here.
    popup->scrollRect->content = popup->campaignParentList[0];
    return popup;
}

UITabCampaignSelect* CampaignScreenBuilder::BuildTabView(World& world, GameObject* pageCanvas, std::shared_ptr<OutgameScreenHooks> hooks) {
    GameObject* root = W::Node(world, "Campaign Tab View", pageCanvas, {1000.0f, 560.0f}, {0.0f, -40.0f});
    root->SetActive(false);
    root->AddComponent<Image>("", UIPalette::kPanel);
    auto* view = root->AddComponent<UITabCampaignSelect>();
    // A plain area instead of the popup's scroll view; the containers go directly under it.
    GameObject* area = W::Node(world, "List Area", root, {940.0f, 440.0f}, {0.0f, -40.0f});
    area->AddComponent<Image>("", UIPalette::kPanelLight);
    // The row is 20 higher than in the popup (235 against 215) because the list area is too (-40
    // against -60), which keeps the distance between tabs and list equal.
    BuildTabsAndLists(world, root, area, 235.0f, view, hooks);
    return view;
}
