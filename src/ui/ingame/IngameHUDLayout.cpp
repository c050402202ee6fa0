/*
 * Builds the in-game screen in code: the HUD canvas with its widgets, the result popup, the
 * joystick and the battle camera. Build first adds the HUD's components to the canvas object and
 * then runs the helpers, which write the widgets they make into those components and subscribe
 * lambdas that pass presses and card drags on to them. Labels to be translated are listed in
 * hud->labels with their text keys, while the result popup's captions are looked up as it is
 * built. The order of the helpers matters, because widgets made later lie over earlier ones and
 * some widgets share a place on the screen.
 */
#include "ui/ingame/IngameHUDLayout.h"

#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/physics/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/SelectionMark.h"
#include "ui/UICanvasSet.h"
#include "ui/UIPalette.h"
#include "ui/UIWidgets.h"
#include "ui/camera/CameraPosition.h"
#include "ui/camera/UIViewIngameJoystick.h"
#include "ui/ingame/BattleOverlay.h"
#include "ui/ingame/ButtonInfoCampSelect.h"
#include "ui/ingame/ButtonInfoUnitClassTab.h"
#include "ui/ingame/ButtonInfoUnitGroup.h"
#include "ui/ingame/ButtonInfoUnitSelect.h"
#include "ui/ingame/HudBattleResult.h"
#include "ui/ingame/HudBoardControls.h"
#include "ui/ingame/HudCostGauges.h"
#include "ui/ingame/HudDeploymentBar.h"
#include "ui/ingame/HudMatchButtons.h"
#include "ui/ingame/HudMatchStatus.h"
#include "ui/ingame/HudNoUnitsNotice.h"
#include "ui/ingame/UIPopupBattleResult.h"
#include "ui/ingame/UIUnitStatMenu.h"
#include "ui/ingame/UIViewIngameHUD.h"
#include "ui/ingame/UIViewTutorialHint.h"

namespace {
using W = UIWidgets;
using P = UIPalette;

// Used for object names, not for text on the screen. The order is that of the numbers cast to Camp
// below and must match kCampKeys and the camps of IngameHUDConfig::unitGroups.
const char* kCampNames[] = {"Alliance", "Horde", "Epic"};
// Same order as IngameHUDConfig::kClassNames, although the words differ: index 1 is "Ranged" here
// and "RANGE" there. The index, not the name, joins a tab, its text key and its unit list.
const char* kClassNames[] = {"Melee", "Ranged", "Mounted", "Special"};
const char* kCampKeys[] = {"Faction.Alliance", "Faction.Horde", "Faction.Epic"};
const char* kClassKeys[] = {"Unit.Type.Melee", "Unit.Type.Ranged", "Unit.Type.Mounted", "Unit.Type.Special"};

// The HUD names the label object of its buttons "Label".
constexpr const char* kButtonLabel = "Label";

// A unit button: picture, name, the cost in the top right corner, the padlock (hidden) and the
// mark of the chosen card.
GameObject* BuildUnitButton(World& world, GameObject* parent) {
    // The card is built blank: picture, name and cost stay empty here, since the builder is given
    // no unit.
    GameObject* root = W::Node(world, "Unit Button", parent, {110.0f, 120.0f}, {0.0f, 0.0f}, W::kLeft);
    root->AddComponent<Image>("", P::kHudButton);
    auto* info = root->AddComponent<ButtonInfoUnitSelect>();
    info->button = root->AddComponent<Button>();
    info->unitThumbnail = W::Node(world, "Thumbnail", root, {88.0f, 80.0f}, {0.0f, 14.0f})->AddComponent<Image>();
    info->unitClassName = W::Label(world, root, "Name", "", 16, {108.0f, 26.0f}, {0.0f, 4.0f}, TextAlignment::Center, Colors::kWhite,
                                   W::kBottom);
    GameObject* chip = W::Node(world, "Cost", root, {46.0f, 24.0f}, {-3.0f, -3.0f}, W::kTopRight);
    chip->AddComponent<Image>("", P::kCostChip);
    info->unitCostText = W::Label(world, chip, "Cost Text", "", 17, {46.0f, 24.0f}, {0.0f, 0.0f}, TextAlignment::Center, P::kGold);
    // Same offset as the thumbnail and made after it, so the padlock covers the middle of the
    // picture.
    info->lockDisplay = W::Node(world, "Lock", root, {56.0f, 56.0f}, {0.0f, 14.0f});
    info->lockDisplay->AddComponent<Image>("Lock", Colors::kWhite);  // opaque, in front of the greyed picture
    info->lockDisplay->SetActive(false);
    info->selectionMark = SelectionMark::Attach(world, root, P::kSelected);
    return root;
}

// Looks the template up by name before making one, so a template that Resources already holds
// under that name takes the place of the one built in code. A new one is registered under the same
// name for later lookups.
ObjectTemplatePtr UnitButtonTemplate() {
    if (ObjectTemplatePtr found = Resources::LoadTemplate(IngameHUDLayout::kUnitButtonTemplate)) return found;
    auto made = std::make_shared<CodeTemplate>(IngameHUDLayout::kUnitButtonTemplate, BuildUnitButton);
    Resources::RegisterTemplate(IngameHUDLayout::kUnitButtonTemplate, made);
    return made;
}

void BuildCampButtons(World& world, GameObject* bar, UIViewIngameHUD* hud) {
    // Addresses of the component's label fields, so that the loop can fill them by camp index.
    // They are taken through hud->deployment, which must therefore be set before this runs.
    Text** labels[] = {&hud->deployment->allianceText, &hud->deployment->hordeText, &hud->deployment->epicText};
    for (int camp = 0; camp < 3; ++camp) {
        Text* label = nullptr;
        // Tabs are 140 wide at a step of 150: x is 10, 160 and 310. The last ends at 450, which
        // leaves a gap of 30 before the class tabs at 480.
        Button* button = W::MakeButton(world, bar, std::string(kCampNames[camp]) + " Camp Button", "", {140.0f, 48.0f},
                                       {10.0f + 150.0f * float(camp), -10.0f}, P::kHudButton, &label, 22, W::kTopLeft, kButtonLabel);
        auto* info = button->gameObject()->AddComponent<ButtonInfoCampSelect>();
        info->camp = Camp(camp);
        info->button = button;
        // Locked: a dark veil over the tab with a white padlock at its right end.
        info->lockImage = W::Stretched(world, "Lock", button->gameObject());
        info->lockImage->AddComponent<Image>("", P::kShade);
        W::Node(world, "Padlock", info->lockImage, {30.0f, 30.0f}, {-8.0f, 0.0f}, W::kRight)->AddComponent<Image>("Lock", Colors::kWhite);
        info->lockImage->SetActive(false);
        info->selectionMark = SelectionMark::Attach(world, button->gameObject(), P::kSelected);
        // The lambda holds copies of two raw pointers, so the HUD and the tab must outlive any
        // press on this button.
        button->onClick.Subscribe([hud, info] { hud->deployment->OnCampButtonClick(info); });
        *labels[camp] = label;
        hud->labels.push_back({label, kCampKeys[camp]});
        hud->deployment->campSelectButtonInfoList[size_t(camp)] = info;
    }
    // Alliance starts as the chosen camp: it is recorded as the last active one and its tab stops
    // taking presses. This has to follow the loop, which fills the list read here.
    hud->deployment->lastAtiveCampButton = hud->deployment->campSelectButtonInfoList[size_t(Camp::ALLIANCE)];
    hud->deployment->lastAtiveCampButton->SetInteractable(false);
}

// The tabs of the four unit classes, to the right of the camp tabs. In contrast to the camps, no
// tab is marked as chosen here.
void BuildClassTabs(World& world, GameObject* bar, UIViewIngameHUD* hud) {
    Text** labels[] = {&hud->deployment->meleeText, &hud->deployment->rangedText, &hud->deployment->mountedText,
                       &hud->deployment->specialText};
    for (int cls = 0; cls < 4; ++cls) {
        Text* label = nullptr;
        // x is 480, 630, 780 and 930, so the last tab ends at 1070, inside the bar's width of
        // 1190.
        Button* button = W::MakeButton(world, bar, std::string(kClassNames[cls]) + " Tab", "", {140.0f, 48.0f},
                                       {480.0f + 150.0f * float(cls), -10.0f}, P::kHudButton, &label, 22, W::kTopLeft, kButtonLabel);
        auto* tab = button->gameObject()->AddComponent<ButtonInfoUnitClassTab>();
        // The cast relies on UnitClassType being numbered from 0 in the order of kClassNames; a
        // new or moved class has to change in both places.
        tab->SetUnitClassType(ButtonInfoUnitClassTab::UnitClassType(cls));
        tab->button = button;
        tab->selectionMark = SelectionMark::Attach(world, button->gameObject(), P::kSelected);
        button->onClick.Subscribe([hud, tab] { hud->deployment->OnClassTapButtonClick(tab); });
        *labels[cls] = label;
        hud->labels.push_back({label, kClassKeys[cls]});
        hud->deployment->classTabButtonList[size_t(cls)] = tab;
    }
}

// Makes one panel per camp and in it one group per unit class, twelve groups in all. The panels of
// the three camps lie at the same place, and so do the four groups of a panel. Nothing is hidden
// here, so the deployment bar has to choose which camp and class are seen.
void BuildUnitGroups(World& world, GameObject* bar, UIViewIngameHUD* hud, const IngameHUDConfig& config) {
    ObjectTemplatePtr item = UnitButtonTemplate();
    for (int camp = 0; camp < 3; ++camp) {
        // The tabs end 58 below the bar's top edge (10 + 48). The panel begins at 66 and ends at
        // 190, within the bar's height of 200.
        GameObject* panel = W::Node(world, std::string(kCampNames[camp]) + " Units", bar, {1170.0f, 124.0f}, {10.0f, -66.0f}, W::kTopLeft);
        hud->deployment->unitGroupParent[size_t(camp)] = panel;
        // A reference into the deployment bar's own array: the assignment at the end of the inner
        // loop stores the group there. A copy would lose it.
        auto& groups = hud->deployment->UnitGroupsOf(Camp(camp));
        for (int cls = 0; cls < 4; ++cls) {
            auto* group = W::Stretched(world, std::string(kClassNames[cls]) + " Group", panel)->AddComponent<ButtonInfoUnitGroup>();
            // Camp, template and identifiers go in before CreateChildButtons, which receives
            // nothing but the click handler and so has to find them in the group.
            group->unitGroupCamp = Camp(camp);
            group->listItem = item;
            group->characterIdList = config.unitGroups[size_t(camp)][size_t(cls)];
            group->CreateChildButtons([hud](ButtonInfoUnitSelect* button) { hud->deployment->OnUnitButtonClick(button); });
            // The cards exist only once CreateChildButtons has run, so the drag handlers are
            // attached afterwards. A card's click goes to the deployment bar, its drag and drop to
            // the board controls. A group without cards simply skips the loop.
            for (ButtonInfoUnitSelect* card : group->childButtonList) {
                card->onCardDrag = [hud](ButtonInfoUnitSelect* c, glm::vec2 p) { hud->board->OnUnitCardDrag(c, p); };
                card->onCardDrop = [hud](ButtonInfoUnitSelect* c) { hud->board->OnUnitCardDrop(c); };
            }
            groups[size_t(cls)] = group;
        }
    }
}

void BuildStatPanel(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    // Begins 215 below the top edge, just under the deployment bar, which is 200 high.
    GameObject* panel = W::Node(world, "Unit Stat Panel", canvas, {230.0f, 210.0f}, {10.0f, -215.0f}, W::kTopLeft);
    panel->AddComponent<Image>("", P::kPanel);
    auto* menu = panel->AddComponent<UIUnitStatMenu>();
    // Each row pairs a caption's text key with the address of the menu field that receives the
    // value label, so a figure is added by adding a row and raising the loop's count of 6.
    const std::pair<const char*, Text**> rows[] = {{"UI.Ingame.Stat.Cost", &menu->costText},    {"UI.Ingame.Stat.Level", &menu->lvText},
                                                   {"UI.Ingame.Stat.Attack", &menu->atkText},   {"UI.Ingame.Stat.HP", &menu->hpText},
                                                   {"UI.Ingame.Stat.Accuracy", &menu->accText}, {"UI.Ingame.Stat.Speed", &menu->speedText}};
    for (size_t i = 0; i < 6; ++i) {
        // Rows are 32 apart: y runs from -10 to -170, and the last label, 30 high, ends at -200 in
        // a panel of 210.
        const float y = -10.0f - 32.0f * float(i);
        Text* caption = W::Label(world, panel, "Caption", "", 20, {120.0f, 30.0f}, {12.0f, y}, TextAlignment::Left, Colors::kWhite,
                                 W::kTopLeft);
        // Only the caption is listed for translation; the value label beside it starts empty and
        // is reached through the menu's field.
        hud->labels.push_back({caption, rows[i].first});
        *rows[i].second = W::Label(world, panel, "Value", "", 20, {90.0f, 30.0f}, {-12.0f, y}, TextAlignment::Right, Colors::kWhite,
                                   W::kTopRight);
    }
    hud->deployment->uiUnitStatMenu = menu;
    // Starts hidden, as no unit has been chosen yet.
    panel->SetActive(false);
}

void BuildTopPanel(World& world, GameObject* canvas, UIViewIngameHUD* hud, const IngameHUDConfig& config) {
    // The top panel holds the deployment bar that "Hide" puts away; the board tools at the bottom
    // (clear and placement mode) have their own panel, so that they stay while the bar is hidden.
    // The battle layout puts both away.
    hud->deployment->topPanel = W::Stretched(world, "Top Panel", canvas);
    hud->board->boardTools = W::Stretched(world, "Board Tools", canvas);
    // Shifted 45 to the left of the centre to leave room for the Hide button. On a canvas 1280
    // wide, for example, the bar covers x 0 to 1190 and the button begins at 1200.
    GameObject* bar = W::Node(world, "Deployment Bar", hud->deployment->topPanel, {1190.0f, 200.0f}, {-45.0f, 0.0f}, W::kTop);
    bar->AddComponent<Image>("", P::kHudBar);
    BuildCampButtons(world, bar, hud);
    BuildClassTabs(world, bar, hud);
    BuildUnitGroups(world, bar, hud, config);

    Text* clear1Label = nullptr;
    // The bottom row continues from the left cost gauge, which ends at 310: this button covers 318
    // to 410, and the mode button follows at 418. Changing one width means moving its neighbours.
    Button* clear1 = W::MakeButton(world, hud->board->boardTools, "Team 1 Clear Button", "", {92.0f, 48.0f}, {318.0f, 16.0f}, P::kDanger,
                                   &clear1Label, 22, W::kBottomLeft, kButtonLabel);
    hud->board->team1BoardClearButton = clear1;
    hud->labels.push_back({clear1Label, "UI.Ingame.ClearBoard"});
    clear1->onClick.Subscribe([hud] { hud->board->OnTeam1BoardClearClick(); });

    Text* modeLabel = nullptr;
    Button* mode = W::MakeButton(world, hud->board->boardTools, "Spawn Mode Button", "", {124.0f, 48.0f}, {418.0f, 16.0f}, P::kHudButton,
                                 &modeLabel, 22, W::kBottomLeft, kButtonLabel);
    hud->board->spawnModeSelcetButton = mode;
    // The label is reachable in two ways: as spawnModeText for the board controls, and through
    // hud->labels, where it is listed with the automatic mode's key.
    hud->board->spawnModeText = modeLabel;
    hud->labels.push_back({modeLabel, "UI.Ingame.AutoMode"});
    mode->onClick.Subscribe([hud] { hud->board->OnSpwanModeButtonClick(); });

    Text* clear2Label = nullptr;
    // Measured from the right edge: the right gauge reaches 310 inward, so this button starts 10
    // beyond it.
    Button* clear2 = W::MakeButton(world, hud->board->boardTools, "Team 2 Clear Button", "", {100.0f, 48.0f}, {-320.0f, 16.0f}, P::kDanger,
                                   &clear2Label, 22, W::kBottomRight, kButtonLabel);
    hud->board->team2BoardClearButton = clear2;
    hud->labels.push_back({clear2Label, "UI.Ingame.ClearBoard"});
    clear2->onClick.Subscribe([hud] { hud->board->OnTeam2BoardClearClick(); });
}

// The Hide and Show buttons have the same place and size, so just one of the two should be active
// at a time. The bar starts open, hence Show starts hidden.
void BuildTopBarToggles(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    Text* hideLabel = nullptr;
    Button* hide = W::MakeButton(world, canvas, "Hide Top Bar Button", "", {70.0f, 48.0f}, {-10.0f, -10.0f}, P::kHudButton, &hideLabel, 18,
                                 W::kTopRight, kButtonLabel);
    hud->deployment->hideTopBarButton = hide;
    hud->labels.push_back({hideLabel, "UI.Ingame.HideTopBar"});
    hide->onClick.Subscribe([hud] { hud->deployment->OnHideTopBarButtonClick(); });
    Text* showLabel = nullptr;
    Button* show = W::MakeButton(world, canvas, "Show Top Bar Button", "", {70.0f, 48.0f}, {-10.0f, -10.0f}, P::kHudButton, &showLabel, 18,
                                 W::kTopRight, kButtonLabel);
    hud->deployment->showTopBarButton = show;
    hud->labels.push_back({showLabel, "UI.Ingame.ShowTopBar"});
    show->onClick.Subscribe([hud] { hud->deployment->OnShowTopBarButtonClick(); });
    show->gameObject()->SetActive(false);
}

// Team 1 gets the bottom left corner; any other number is treated as team 2 and gets the mirrored
// place at the bottom right.
void BuildGauge(World& world, GameObject* canvas, int team, UIViewIngameHUD* hud) {
    const bool left = team == 1;
    GameObject* gauge = W::Node(world, "Team " + std::to_string(team) + " Cost Gauge", canvas, {300.0f, 48.0f},
                                {left ? 10.0f : -10.0f, 16.0f}, left ? W::kBottomLeft : W::kBottomRight);
    gauge->AddComponent<Image>("", P::kPanel);
    auto* slider = gauge->AddComponent<Slider>();
    slider->interactable = false;  // a gauge, not a control
    // Costs and limits are whole numbers.
    slider->wholeNumbers = true;
    // Covers the gauge's full size, so that the figures stand centred over the slider. The text is
    // empty until HudCostGauges writes it.
    Text* text = W::Label(world, gauge, "Cost Text", "", 22, {300.0f, 48.0f}, {0.0f, 0.0f});
    (left ? hud->gauges->team1CostSlider : hud->gauges->team2CostSlider) = slider;
    (left ? hud->gauges->team1CostText : hud->gauges->team2CostText) = text;
}

void BuildMatchButtons(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    Text* backLabel = nullptr;
    // Second row from the bottom: the gauges end at 64 (16 + 48), this row begins at 76. The bonus
    // button follows 10 to the right of this one.
    Button* back = W::MakeButton(world, canvas, "Back Button", "", {140.0f, 48.0f}, {10.0f, 76.0f}, P::kHudButton, &backLabel, 22,
                                 W::kBottomLeft, kButtonLabel);
    hud->buttons->backButton = back;
    hud->buttons->exitText = backLabel;
    hud->labels.push_back({backLabel, "UI.Ingame.Exit"});
    back->onClick.Subscribe([hud] { hud->buttons->OnBackButtonClick(); });

    Text* bonusLabel = nullptr;
    Button* bonus = W::MakeButton(world, canvas, "Bonus Cost Button", "", {150.0f, 48.0f}, {160.0f, 76.0f}, P::kGoldButton, &bonusLabel, 20,
                                  W::kBottomLeft, kButtonLabel);
    hud->buttons->bonusCostButton = bonus;
    hud->labels.push_back({bonusLabel, "UI.Ingame.BonusCost"});
    bonus->onClick.Subscribe([hud] { hud->buttons->OnBonusButtonClick(); });

    Text* startLabel = nullptr;
    Button* start = W::MakeButton(world, canvas, "Start Button", "", {180.0f, 64.0f}, {0.0f, 16.0f}, P::kAccept, &startLabel, 28,
                                  W::kBottom, kButtonLabel);
    hud->buttons->startButton = start;
    hud->buttons->readyText = startLabel;
    hud->labels.push_back({startLabel, "UI.Ingame.Ready"});
    start->onClick.Subscribe([hud] { hud->buttons->OnStartButtonClick(); });

    // The glow that points to Give up when neither side has a unit left: under the button (made
    // before it), a little larger, so that it pulses around the button's edges.
    GameObject* glow = W::Node(world, "Surrender Glow", canvas, {176.0f, 72.0f}, {-2.0f, -2.0f}, W::kTopRight);
    // The glow covers 2 to 178 from the right edge and 2 to 74 from the top; the button covers 10
    // to 170 and 10 to 66. That leaves a rim of 8 on every side, so a change to the button's size
    // or place must be made to the glow as well.
    hud->noUnits->surrenderGlow = glow->AddComponent<Image>("", P::kGold);
    glow->SetActive(false);

    Text* surrenderLabel = nullptr;
    // Takes the corner in which the Hide and Show buttons lie during deployment. It must stay
    // hidden until those are put away, or it would cover them.
    Button* surrender = W::MakeButton(world, canvas, "Surrender Button", "", {160.0f, 56.0f}, {-10.0f, -10.0f}, P::kDanger, &surrenderLabel,
                                      22, W::kTopRight, kButtonLabel);
    hud->buttons->surrenderButton = surrender;
    hud->buttons->surrenderText = surrenderLabel;
    hud->labels.push_back({surrenderLabel, "UI.Ingame.GiveUp"});
    surrender->onClick.Subscribe([hud] { hud->buttons->OnSurrenderButtonClick(); });
    // HudMatchButtons::PutAway(true) shows it when the battle layout is set.
    surrender->gameObject()->SetActive(false);
}

// Makes one numbered button for each configured camera view; with no views the panel is empty and
// has no width. The row begins at 236, which is 10 above the top of the joystick (76 + 150).
void BuildCameraViews(World& world, GameObject* canvas, UIViewIngameHUD* hud, size_t views) {
    // A row above the joystick; shown during deployment as well, to look closer at a board.
    GameObject* panel = W::Node(world, "Camera View Panel", canvas, {80.0f * float(views), 52.0f}, {-10.0f, 236.0f}, W::kBottomRight);
    for (size_t i = 0; i < views; ++i) {
        // Placed from the right edge, yet numbered from left to right: with three views the
        // offsets are -160, -80 and 0. Each button is 72 wide in a step of 80.
        Button* view = W::MakeButton(world, panel, "Camera View " + std::to_string(i + 1), std::to_string(i + 1), {72.0f, 52.0f},
                                     {-80.0f * float(views - 1 - i), 0.0f}, P::kHudButton, nullptr, 24, W::kTopRight, kButtonLabel);
        // The index is captured by value, so each button keeps its own. It counts from 0, one less
        // than the number on the button, and must follow the order in which BuildCamera adds the
        // views.
        const int idx = int(i);
        view->onClick.Subscribe([hud, idx] { hud->buttons->OnCameraViewButtonClick(idx); });
    }
    hud->buttons->cameraView = panel;
}

void BuildMultiplayerStatus(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    // Lies 8 below the opponent's status, which covers 215 to 271 from the top. Both are left
    // active here, unlike the waiting panel.
    hud->status->timer = W::Node(world, "Timer", canvas, {160.0f, 56.0f}, {-10.0f, -279.0f}, W::kTopRight);
    hud->status->timer->AddComponent<Image>("", P::kPanel);
    hud->status->timerText = W::Label(world, hud->status->timer, "Time Text", "", 32, {160.0f, 56.0f}, {0.0f, 0.0f});

    hud->status->enemyReadyStatus = W::Node(world, "Enemy Ready Status", canvas, {300.0f, 56.0f}, {-10.0f, -215.0f}, W::kTopRight);
    hud->status->enemyReadyStatus->AddComponent<Image>("", P::kPanel);
    hud->status->enmeyName = W::Label(world, hud->status->enemyReadyStatus, "Enemy Name", "", 22, {220.0f, 48.0f}, {12.0f, 0.0f},
                                      TextAlignment::Left, Colors::kWhite, W::kLeft);
    GameObject* mark = W::Node(world, "Ready Check Mark", hud->status->enemyReadyStatus, {44.0f, 44.0f}, {-10.0f, 0.0f}, W::kRight);
    hud->status->readyCheckMark = mark->AddComponent<Image>("Ready Check", P::kReady);
    // The name is seen from the start, but the mark stays hidden until the opponent is ready.
    mark->SetActive(false);
}

// Multiplayer, from Ready until the battle begins: how long the opponent's deployment still runs.
void BuildWaitingPanel(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    // Shares its place with the no-units panel; the two do not meet, since this one belongs to the
    // time before the battle and the other to the battle itself. It also reaches into the
    // deployment bar's area, so the bar has to be put away while it shows.
    hud->status->waitingPanel = W::Node(world, "Waiting Panel", canvas, {760.0f, 72.0f}, {0.0f, -130.0f}, W::kTop);
    hud->status->waitingPanel->AddComponent<Image>("", P::kPanel);
    hud->status->waitingText = W::Label(world, hud->status->waitingPanel, "Waiting Text", "", 28, {740.0f, 64.0f}, {0.0f, 0.0f});
    hud->status->waitingPanel->SetActive(false);
}

// A battle neither side has a unit left in: the message that giving up ends it, under the top edge.
void BuildNoUnitsNotice(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    // Wider than the waiting panel but at the same height below the top edge.
    hud->noUnits->panel = W::Node(world, "No Units Panel", canvas, {960.0f, 72.0f}, {0.0f, -130.0f}, W::kTop);
    hud->noUnits->panel->AddComponent<Image>("", P::kPanel);
    hud->noUnits->messageText = W::Label(world, hud->noUnits->panel, "No Units Text", "", 24, {940.0f, 64.0f}, {0.0f, 0.0f});
    hud->noUnits->panel->SetActive(false);
}

// The tutorial's hint: the step on top, the hint below; in the top right corner under the
// deployment bar, clear of the two armies in the middle of the field.
void BuildTutorialHint(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    GameObject* root = W::Stretched(world, "Tutorial Hint", canvas);
    // The component sits on the stretched root and not on the panel, so hiding the panel leaves
    // the component's own object active.
    auto* hint = root->AddComponent<UIViewTutorialHint>();
    // Covers the area of the opponent's status and the countdown, so it cannot be shown together
    // with them without hiding them.
    hint->panel = W::Node(world, "Tutorial Hint Panel", root, {360.0f, 176.0f}, {-10.0f, -210.0f}, W::kTopRight);
    hint->panel->AddComponent<Image>("", P::kHint);
    hint->stepText = W::Label(world, hint->panel, "Step", "", 20, {330.0f, 28.0f}, {14.0f, -8.0f}, TextAlignment::Left, P::kGold,
                              W::kTopLeft);
    hint->hintText = W::Label(world, hint->panel, "Hint", "", 21, {332.0f, 126.0f}, {0.0f, 10.0f}, TextAlignment::Left, Colors::kWhite,
                              W::kBottom);
    hint->panel->SetActive(false);
    hud->tutorialHint = hint;
}

// The picture of a card being dragged; placed by the HUD at the pointer (bottom left reference).
void BuildDragGhost(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    GameObject* ghost = W::Node(world, "Drag Ghost", canvas, {80.0f, 72.0f}, {0.0f, 0.0f}, W::kBottomLeft);
    // The pivot at the bottom centre puts the picture above the pointer: at (400, 300) it covers x
    // 360 to 440 and y 300 to 372, so a finger does not hide it.
    ghost->GetComponent<RectTransform>()->pivot = W::kBottom;
    hud->board->dragGhost = ghost->AddComponent<Image>("", P::kDragGhost);
    ghost->SetActive(false);
}

// One section of the result: name and badge on top, then deployed, lost and destroyed cost.
struct ResultSection {
    Text* name;
    Image* badge;
    Text* total;
    Text* lost;
    Text* kill;
};

// Builds one side of the result around the horizontal centre x, measured from the middle of the
// popup, and returns the widgets for the caller to hand to the popup. `texts` is used without a
// check and must not be null.
ResultSection BuildResultSection(World& world, GameObject* popup, float x, LocalizationService* texts) {
    ResultSection s{};
    // The badge ends at x - 102 and the name's box begins at x - 100, so a larger badge would run
    // into the name.
    s.badge = W::Node(world, "Badge", popup, {56.0f, 56.0f}, {x - 130.0f, 130.0f})->AddComponent<Image>();
    s.name = W::Label(world, popup, "Name", "", 28, {260.0f, 48.0f}, {x + 30.0f, 130.0f}, TextAlignment::Left);
    const char* captions[] = {"UI.Result.Deployed", "UI.Result.Lost", "UI.Result.Destroyed"};
    // Points into the local struct, which is filled through these addresses before it is returned
    // by value. The order must match that of the captions.
    Text** values[] = {&s.total, &s.lost, &s.kill};
    for (int i = 0; i < 3; ++i) {
        // Rows at 60, 14 and -32. Caption and value meet at x + 70, so neither can be widened
        // alone.
        const float y = 60.0f - 46.0f * float(i);
        W::Label(world, popup, "Caption", texts->Get(captions[i]), 22, {220.0f, 40.0f}, {x - 40.0f, y}, TextAlignment::Left);
        *values[i] = W::Label(world, popup, "Value", "", 24, {100.0f, 40.0f}, {x + 120.0f, y}, TextAlignment::Right);
    }
    return s;
}
}  // namespace

// Builds the battle result popup on the given canvas and returns its component. Its captions get
// their text here and are not added to hud->labels, whereas the heading, names and figures start
// empty for the popup to fill.
UIPopupBattleResult* IngameHUDLayout::BuildResultPopup(World& world, GameObject* popupCanvas) {
    LocalizationService* texts = LocalizationService::Instance();
    GameObject* root = W::PopupFrame(world, "Battle Result Popup", popupCanvas, {840.0f, 540.0f});
    auto* popup = root->AddComponent<UIPopupBattleResult>();

    popup->battleReultText = W::Label(world, root, "Heading", "", 44, {520.0f, 64.0f}, {0.0f, 220.0f});
    // The position in this list is the index in ResultIconList, so the order win, lose, draw is
    // part of what the popup relies on.
    const char* icons[] = {"Result/Win", "Result/Lose", "Result/Draw"};
    for (size_t i = 0; i < 3; ++i) {
        // substr(7) cuts off "Result/", seven characters, so that "Result/Win" names the object
        // "Win Icon". All three lie at the same place and start hidden, to let one be shown for
        // the outcome.
        GameObject* icon = W::Node(world, std::string(icons[i]).substr(7) + " Icon", root, {80.0f, 80.0f}, {-330.0f, 220.0f});
        icon->AddComponent<Image>(icons[i]);
        icon->SetActive(false);
        popup->ResultIconList[i] = icon;
    }
    // Centres at -205 and 205 keep both sections inside the popup's width of 840: the left one
    // covers about -363 to -35, the right one 47 to 375.
    ResultSection winner = BuildResultSection(world, root, -205.0f, texts);
    ResultSection loser = BuildResultSection(world, root, 205.0f, texts);
    popup->winnerName = winner.name;
    popup->winnerBadge = winner.badge;
    popup->winnerTotalCost = winner.total;
    popup->winnerLostCost = winner.lost;
    popup->winnerKillCost = winner.kill;
    popup->loserName = loser.name;
    popup->loserBadge = loser.badge;
    popup->loserTotalCost = loser.total;
    popup->loserLostCost = loser.lost;
    popup->loserKillCost = loser.kill;

    W::Label(world, root, "Reward Caption", texts->Get("UI.Result.Reward"), 24, {200.0f, 44.0f}, {-250.0f, -110.0f}, TextAlignment::Left);
    W::Node(world, "Coin Icon", root, {40.0f, 40.0f}, {-110.0f, -110.0f})->AddComponent<Image>("Coin");
    popup->rewardCoin = W::Label(world, root, "Reward Coin", "", 26, {150.0f, 44.0f}, {0.0f, -110.0f}, TextAlignment::Left);
    W::Label(world, root, "Elo Caption", texts->Get("UI.TopBar.Elo"), 24, {80.0f, 44.0f}, {120.0f, -110.0f});
    popup->rewardELO = W::Label(world, root, "Reward Elo", "", 26, {150.0f, 44.0f}, {250.0f, -110.0f}, TextAlignment::Left);

    // The two buttons lie evenly around the middle, from -215 to -15 and from 15 to 215.
    Button* ok = W::MakeButton(world, root, "OK Button", texts->Get("UI.Common.OK"), {200.0f, 64.0f}, {-115.0f, -205.0f}, P::kAccept,
                               nullptr, 26, W::kCentre, kButtonLabel);
    popup->okButton = ok;
    // The captured popup is a component of the frame that holds the button.
    ok->onClick.Subscribe([popup] { popup->OnOkButtonClick(); });
    Button* again = W::MakeButton(world, root, "Watch Again Button", texts->Get("UI.Result.WatchAgain"), {200.0f, 64.0f}, {115.0f, -205.0f},
                                  P::kAccept, nullptr, 22, W::kCentre, kButtonLabel);
    popup->watchAgainButton = again;
    again->onClick.Subscribe([popup] { popup->OnWatchAgainButtonClick(); });
    return popup;
}

// Builds the stick in the bottom right corner, above the right cost gauge. The knob is a child of
// the background, so its position is relative to the background's centre, and (0, 0) is the rest
// position.
UIViewIngameJoystick* IngameHUDLayout::BuildJoystick(World& world, GameObject* parent) {
    GameObject* bg = W::Node(world, "Joystick", parent, {150.0f, 150.0f}, {-10.0f, 76.0f}, W::kBottomRight);
    auto* joystick = bg->AddComponent<UIViewIngameJoystick>();
    joystick->bgImg = bg->AddComponent<Image>("Joystick Back", P::kStick);
    GameObject* knob = W::Node(world, "Knob", bg, {60.0f, 60.0f}, {0.0f, 0.0f});
    joystick->joyStickImg = knob->AddComponent<Image>("Joystick Knob", P::kStickKnob);
    return joystick;
}

// Creates the main camera's object and copies the configured settings into it. `joystick` is
// stored as a raw pointer, so the stick has to be built first.
CameraPosition* IngameHUDLayout::BuildCamera(World& world, const IngameHUDConfig::CameraSettings& settings,
                                             UIViewIngameJoystick* joystick) {
    GameObject* object = world.CreateObject(kMainCamera);
    object->AddComponent<Camera>()->fieldOfView = settings.fieldOfView;
    auto* camera = object->AddComponent<CameraPosition>();
    object->AddComponent<BattleOverlay>();  // health bars, hit flashes, team colours, shots in flight
    camera->virtualJoystick = joystick;
    camera->cameraMoveSensivity = settings.moveSensivity;
    camera->camearaZOffset = settings.zOffset;
    camera->cameraYOffset = settings.yOffset;
    camera->maxScreen = settings.maxScreen;
    for (const auto& view : settings.views) {
        // Three lists run in parallel: every view adds one entry to each, so that one index finds
        // its position, rotation and pan axes. Skipping an entry in one of them would shift all
        // views after it.
        camera->cameraViewPosition.push_back(view.position);
        camera->cameraViewRotation.push_back(view.rotation);
        // The pan axes are stored as a quaternion, while the view's rotation above is handed on as
        // Euler angles.
        camera->directionRefs.push_back(EulerToQuat(view.directionRef));
    }
    // Selects the first view, so it comes after the lists are filled.
    camera->SetCameraView(0);
    return camera;
}

// Builds the whole screen and returns the HUD component. The canvas and the camera are created in
// `world`; a null `popupCanvas` leaves out the result popup and nothing else.
UIViewIngameHUD* IngameHUDLayout::Build(World& world, GameObject* popupCanvas, const IngameHUDConfig& config) {
    GameObject* canvas = UICanvasSet::MakeCanvas(world, kCanvasName, kCanvasOrder)->gameObject();
    auto* hud = canvas->AddComponent<UIViewIngameHUD>();
    // All parts are components of the one canvas object and must be in place before the first
    // helper runs, since the helpers write through these pointers without checking them.
    hud->deployment = canvas->AddComponent<HudDeploymentBar>();
    hud->board = canvas->AddComponent<HudBoardControls>();
    hud->gauges = canvas->AddComponent<HudCostGauges>();
    hud->status = canvas->AddComponent<HudMatchStatus>();
    hud->buttons = canvas->AddComponent<HudMatchButtons>();
    hud->result = canvas->AddComponent<HudBattleResult>();
    hud->noUnits = canvas->AddComponent<HudNoUnitsNotice>();
    hud->board->deploymentBar = hud->deployment;
    // A battle can begin while the player waits or directly from the start button; both ways lead
    // to the same battle layout. The callbacks keep a raw pointer to the HUD, which sits on the
    // same object as the parts that call it.
    hud->status->onBattleBegins = [hud] { hud->SetIngameHUDForBattle(); };
    hud->buttons->onWaiting = [hud] { hud->SetIngameHUDForWaiting(); };
    hud->buttons->onBattle = [hud] { hud->SetIngameHUDForBattle(); };
    BuildTopPanel(world, canvas, hud, config);
    BuildStatPanel(world, canvas, hud);
    BuildTopBarToggles(world, canvas, hud);
    BuildGauge(world, canvas, 1, hud);
    BuildGauge(world, canvas, 2, hud);
    // Comes after the bar's toggles, so the Give up button lies above them in the corner they
    // share.
    BuildMatchButtons(world, canvas, hud);
    BuildCameraViews(world, canvas, hud, config.camera.views.size());
    BuildMultiplayerStatus(world, canvas, hud);
    // Stored first, because BuildCamera below takes the joystick from this field.
    hud->board->joystick = BuildJoystick(world, canvas);
    BuildWaitingPanel(world, canvas, hud);
    BuildNoUnitsNotice(world, canvas, hud);
    BuildTutorialHint(world, canvas, hud);
    // The last widget made on the HUD's canvas, so that a dragged card's picture lies over all the
    // others.
    BuildDragGhost(world, canvas, hud);
    if (popupCanvas) hud->result->resultPopup = BuildResultPopup(world, popupCanvas);
    BuildCamera(world, config.camera, hud->board->joystick);
    return hud;
}
