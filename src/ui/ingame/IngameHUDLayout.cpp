#include "ui/ingame/IngameHUDLayout.h"

#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/UICanvasSet.h"
#include "ui/SelectionMark.h"
#include "ui/UITemplates.h"
#include "ui/camera/CameraPosition.h"
#include "ui/ingame/BattleOverlay.h"
#include "ui/camera/UIViewIngameJoystick.h"
#include "ui/ingame/ButtonInfoCampSelect.h"
#include "ui/ingame/ButtonInfoUnitClassTab.h"
#include "ui/ingame/ButtonInfoUnitGroup.h"
#include "ui/ingame/ButtonInfoUnitSelect.h"
#include "ui/ingame/UIPopupBattleResult.h"
#include "ui/ingame/UIUnitStatMenu.h"
#include "ui/ingame/UIViewIngameHUD.h"
#include "ui/ingame/UIViewTutorialHint.h"

namespace {
constexpr Color kBar{0.10f, 0.11f, 0.15f, 0.85f};
constexpr Color kPanel{0.12f, 0.13f, 0.17f, 1.0f};  // opaque: nothing under a popup reads through
constexpr Color kButton{0.24f, 0.29f, 0.40f, 1.0f};
constexpr Color kStart{0.20f, 0.55f, 0.25f, 1.0f};
constexpr Color kDanger{0.55f, 0.22f, 0.20f, 1.0f};
constexpr Color kBonus{0.75f, 0.55f, 0.10f, 1.0f};
constexpr Color kLock{0.0f, 0.0f, 0.0f, 0.65f};
constexpr Color kSelected{0.30f, 0.52f, 0.86f, 1.0f};  // the chosen camp, tab or card
constexpr Color kCostChip{0.05f, 0.06f, 0.09f, 0.85f};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1.0f};
constexpr Color kHint{0.10f, 0.16f, 0.28f, 0.95f};
constexpr Color kStick{1.0f, 1.0f, 1.0f, 0.25f};

// Corners and edges of a parent: anchor and pivot of a widget placed there.
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};
constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
constexpr glm::vec2 kBottomRight{1.0f, 0.0f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.0f, 0.5f};
constexpr glm::vec2 kRight{1.0f, 0.5f};

const char* kCampNames[] = {"Alliance", "Horde", "Epic"};
const char* kClassNames[] = {"Melee", "Ranged", "Mounted", "Special"};

GameObject* Widget(World& world, const std::string& name, GameObject* parent, glm::vec2 corner, glm::vec2 position, glm::vec2 size) {
    GameObject* o = world.CreateObject(name, parent);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = corner;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return o;
}

GameObject* Stretched(World& world, const std::string& name, GameObject* parent) {
    GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

Text* Label(World& world, const std::string& name, GameObject* parent, glm::vec2 corner, glm::vec2 position, glm::vec2 size,
            int fontSize = 22, TextAlignment alignment = TextAlignment::Center) {
    auto* text = Widget(world, name, parent, corner, position, size)->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    return text;
}

struct LabelledButton {
    Button* button;
    Text* label;
};

LabelledButton MakeButton(World& world, const std::string& name, GameObject* parent, glm::vec2 corner, glm::vec2 position,
                          glm::vec2 size, Color color, int fontSize = 22) {
    GameObject* o = Widget(world, name, parent, corner, position, size);
    o->AddComponent<Image>("", color);
    auto* button = o->AddComponent<Button>();
    GameObject* text = Stretched(world, "Label", o);
    auto* label = text->AddComponent<Text>();
    label->fontSize = fontSize;
    return {button, label};
}

// A unit button: picture, name, the cost in the top right corner, the padlock (hidden) and the
// mark of the chosen card.
GameObject* BuildUnitButton(World& world, GameObject* parent) {
    GameObject* root = Widget(world, "Unit Button", parent, kLeft, {0.0f, 0.0f}, {110.0f, 120.0f});
    root->AddComponent<Image>("", kButton);
    auto* info = root->AddComponent<ButtonInfoUnitSelect>();
    info->button = root->AddComponent<Button>();
    info->unitThumbnail = Widget(world, "Thumbnail", root, kCentre, {0.0f, 14.0f}, {88.0f, 80.0f})->AddComponent<Image>();
    info->unitClassName = Label(world, "Name", root, kBottom, {0.0f, 4.0f}, {108.0f, 26.0f}, 16);
    GameObject* chip = Widget(world, "Cost", root, kTopRight, {-3.0f, -3.0f}, {46.0f, 24.0f});
    chip->AddComponent<Image>("", kCostChip);
    info->unitCostText = Label(world, "Cost Text", chip, kCentre, {0.0f, 0.0f}, {46.0f, 24.0f}, 17);
    info->unitCostText->color = kGold;
    info->lockDisplay = Widget(world, "Lock", root, kCentre, {0.0f, 14.0f}, {56.0f, 56.0f});
    info->lockDisplay->AddComponent<Image>("Lock", Colors::kWhite);  // opaque, in front of the greyed picture
    info->lockDisplay->SetActive(false);
    info->selectionMark = SelectionMark::Attach(world, root, kSelected);
    return root;
}

ObjectTemplatePtr UnitButtonTemplate() {
    if (ObjectTemplatePtr found = Resources::LoadTemplate(IngameHUDLayout::kUnitButtonTemplate)) return found;
    auto made = std::make_shared<CodeTemplate>(IngameHUDLayout::kUnitButtonTemplate, BuildUnitButton);
    Resources::RegisterTemplate(IngameHUDLayout::kUnitButtonTemplate, made);
    return made;
}

void BuildCampButtons(World& world, GameObject* bar, UIViewIngameHUD* hud) {
    Text** labels[] = {&hud->allianceText, &hud->hordeText, &hud->epicText};
    for (int camp = 0; camp < 3; ++camp) {
        auto [button, label] = MakeButton(world, std::string(kCampNames[camp]) + " Camp Button", bar, kTopLeft,
                                          {10.0f + 150.0f * float(camp), -10.0f}, {140.0f, 48.0f}, kButton);
        auto* info = button->gameObject()->AddComponent<ButtonInfoCampSelect>();
        info->camp = Camp(camp);
        info->button = button;
        info->lockImage = Stretched(world, "Lock", button->gameObject());
        info->lockImage->AddComponent<Image>("Lock", kLock);
        info->lockImage->SetActive(false);
        info->selectionMark = SelectionMark::Attach(world, button->gameObject(), kSelected);
        button->onClick.Subscribe([hud, info] { hud->OnCampButtonClick(info); });
        *labels[camp] = label;
        hud->campSelectButtonInfoList[size_t(camp)] = info;
    }
    hud->lastAtiveCampButton = hud->campSelectButtonInfoList[size_t(Camp::ALLIANCE)];
    hud->lastAtiveCampButton->SetInteractable(false);
}

void BuildClassTabs(World& world, GameObject* bar, UIViewIngameHUD* hud) {
    Text** labels[] = {&hud->meleeText, &hud->rangedText, &hud->mountedText, &hud->specialText};
    for (int cls = 0; cls < 4; ++cls) {
        auto [button, label] = MakeButton(world, std::string(kClassNames[cls]) + " Tab", bar, kTopLeft,
                                          {480.0f + 150.0f * float(cls), -10.0f}, {140.0f, 48.0f}, kButton);
        auto* tab = button->gameObject()->AddComponent<ButtonInfoUnitClassTab>();
        tab->SetUnitClassType(ButtonInfoUnitClassTab::UnitClassType(cls));
        tab->button = button;
        tab->selectionMark = SelectionMark::Attach(world, button->gameObject(), kSelected);
        button->onClick.Subscribe([hud, tab] { hud->OnClassTapButtonClick(tab); });
        *labels[cls] = label;
        hud->classTabButtonList[size_t(cls)] = tab;
    }
}

void BuildUnitGroups(World& world, GameObject* bar, UIViewIngameHUD* hud, const IngameHUDConfig& config) {
    ObjectTemplatePtr item = UnitButtonTemplate();
    for (int camp = 0; camp < 3; ++camp) {
        GameObject* panel = Widget(world, std::string(kCampNames[camp]) + " Units", bar, kTopLeft, {10.0f, -66.0f}, {1170.0f, 124.0f});
        hud->unitGroupParent[size_t(camp)] = panel;
        auto& groups = hud->UnitGroupsOf(Camp(camp));
        for (int cls = 0; cls < 4; ++cls) {
            auto* group = Stretched(world, std::string(kClassNames[cls]) + " Group", panel)->AddComponent<ButtonInfoUnitGroup>();
            group->unitGroupCamp = Camp(camp);
            group->listItem = item;
            group->characterIdList = config.unitGroups[size_t(camp)][size_t(cls)];
            group->CreateChildButtons([hud](ButtonInfoUnitSelect* button) { hud->OnUnitButtonClick(button); });
            for (ButtonInfoUnitSelect* card : group->childButtonList) {
                card->onCardDrag = [hud](ButtonInfoUnitSelect* c, glm::vec2 p) { hud->OnUnitCardDrag(c, p); };
                card->onCardDrop = [hud](ButtonInfoUnitSelect* c) { hud->OnUnitCardDrop(c); };
            }
            groups[size_t(cls)] = group;
        }
    }
}

void BuildStatPanel(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    GameObject* panel = Widget(world, "Unit Stat Panel", canvas, kTopLeft, {10.0f, -215.0f}, {230.0f, 210.0f});
    panel->AddComponent<Image>("", kPanel);
    auto* menu = panel->AddComponent<UIUnitStatMenu>();
    const std::pair<const char*, Text**> rows[] = {{"UI.Ingame.Stat.Cost", &menu->costText},      {"UI.Ingame.Stat.Level", &menu->lvText},
                                                   {"UI.Ingame.Stat.Attack", &menu->atkText},     {"UI.Ingame.Stat.HP", &menu->hpText},
                                                   {"UI.Ingame.Stat.Accuracy", &menu->accText},   {"UI.Ingame.Stat.Speed", &menu->speedText}};
    for (size_t i = 0; i < 6; ++i) {
        const float y = -10.0f - 32.0f * float(i);
        Text* caption = Label(world, "Caption", panel, kTopLeft, {12.0f, y}, {120.0f, 30.0f}, 20, TextAlignment::Left);
        hud->extraLabels.push_back({caption, rows[i].first});
        *rows[i].second = Label(world, "Value", panel, kTopRight, {-12.0f, y}, {90.0f, 30.0f}, 20, TextAlignment::Right);
    }
    hud->uiUnitStatMenu = menu;
    panel->SetActive(false);
}

void BuildTopPanel(World& world, GameObject* canvas, UIViewIngameHUD* hud, const IngameHUDConfig& config) {
    // The top panel holds the deployment bar that "Hide" puts away; the board tools at the bottom
    // (clear and placement mode) have their own panel, so that they stay while the bar is hidden.
    // The battle layout puts both away.
    hud->topPanel = Stretched(world, "Top Panel", canvas);
    hud->boardTools = Stretched(world, "Board Tools", canvas);
    GameObject* bar = Widget(world, "Deployment Bar", hud->topPanel, kTop, {-45.0f, 0.0f}, {1190.0f, 200.0f});
    bar->AddComponent<Image>("", kBar);
    BuildCampButtons(world, bar, hud);
    BuildClassTabs(world, bar, hud);
    BuildUnitGroups(world, bar, hud, config);

    auto clear1 = MakeButton(world, "Team 1 Clear Button", hud->boardTools, kBottomLeft, {318.0f, 16.0f}, {92.0f, 48.0f}, kDanger);
    hud->team1BoardClearButton = clear1.button;
    hud->extraLabels.push_back({clear1.label, "UI.Ingame.ClearBoard"});
    clear1.button->onClick.Subscribe([hud] { hud->OnTeam1BoardClearClick(); });

    auto mode = MakeButton(world, "Spawn Mode Button", hud->boardTools, kBottomLeft, {418.0f, 16.0f}, {124.0f, 48.0f}, kButton);
    hud->spawnModeSelcetButton = mode.button;
    hud->spawnModeText = mode.label;
    mode.button->onClick.Subscribe([hud] { hud->OnSpwanModeButtonClick(); });

    auto clear2 = MakeButton(world, "Team 2 Clear Button", hud->boardTools, kBottomRight, {-320.0f, 16.0f}, {100.0f, 48.0f}, kDanger);
    hud->team2BoardClearButton = clear2.button;
    hud->extraLabels.push_back({clear2.label, "UI.Ingame.ClearBoard"});
    clear2.button->onClick.Subscribe([hud] { hud->OnTeam2BoardClearClick(); });
}

void BuildTopBarToggles(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    auto hide = MakeButton(world, "Hide Top Bar Button", canvas, kTopRight, {-10.0f, -10.0f}, {70.0f, 48.0f}, kButton, 18);
    hud->hideTopBarButton = hide.button;
    hud->extraLabels.push_back({hide.label, "UI.Ingame.HideTopBar"});
    hide.button->onClick.Subscribe([hud] { hud->OnHideTopBarButtonClick(); });
    auto show = MakeButton(world, "Show Top Bar Button", canvas, kTopRight, {-10.0f, -10.0f}, {70.0f, 48.0f}, kButton, 18);
    hud->showTopBarButton = show.button;
    hud->extraLabels.push_back({show.label, "UI.Ingame.ShowTopBar"});
    show.button->onClick.Subscribe([hud] { hud->OnShowTopBarButtonClick(); });
    show.button->gameObject()->SetActive(false);
}

void BuildGauge(World& world, GameObject* canvas, int team, UIViewIngameHUD* hud) {
    const bool left = team == 1;
    GameObject* gauge = Widget(world, "Team " + std::to_string(team) + " Cost Gauge", canvas, left ? kBottomLeft : kBottomRight,
                               {left ? 10.0f : -10.0f, 16.0f}, {300.0f, 48.0f});
    gauge->AddComponent<Image>("", kPanel);
    auto* slider = gauge->AddComponent<Slider>();
    slider->interactable = false;  // a gauge, not a control
    slider->wholeNumbers = true;
    Text* text = Label(world, "Cost Text", gauge, kCentre, {0.0f, 0.0f}, {300.0f, 48.0f}, 22);
    (left ? hud->team1CostSlider : hud->team2CostSlider) = slider;
    (left ? hud->team1CostText : hud->team2CostText) = text;
}

void BuildMatchButtons(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    auto back = MakeButton(world, "Back Button", canvas, kBottomLeft, {10.0f, 76.0f}, {140.0f, 48.0f}, kButton);
    hud->backButton = back.button;
    hud->exitText = back.label;
    back.button->onClick.Subscribe([hud] { hud->OnBackButtonClick(); });

    auto bonus = MakeButton(world, "Bonus Cost Button", canvas, kBottomLeft, {160.0f, 76.0f}, {150.0f, 48.0f}, kBonus, 20);
    hud->bonusCostButton = bonus.button;
    hud->extraLabels.push_back({bonus.label, "UI.Ingame.BonusCost"});
    bonus.button->onClick.Subscribe([hud] { hud->OnBonusButtonClick(); });

    auto start = MakeButton(world, "Start Button", canvas, kBottom, {0.0f, 16.0f}, {180.0f, 64.0f}, kStart, 28);
    hud->startButton = start.button;
    hud->readyText = start.label;
    start.button->onClick.Subscribe([hud] { hud->OnStartButtonClick(); });

    auto surrender = MakeButton(world, "Surrender Button", canvas, kTopRight, {-10.0f, -10.0f}, {160.0f, 56.0f}, kDanger);
    hud->surrenderButton = surrender.button;
    hud->surrenderText = surrender.label;
    surrender.button->onClick.Subscribe([hud] { hud->OnSurrenderButtonClick(); });
    surrender.button->gameObject()->SetActive(false);
}

void BuildCameraViews(World& world, GameObject* canvas, UIViewIngameHUD* hud, size_t views) {
    // A row above the joystick; shown during deployment as well, to look closer at a board.
    GameObject* panel = Widget(world, "Camera View Panel", canvas, kBottomRight, {-10.0f, 236.0f}, {80.0f * float(views), 52.0f});
    for (size_t i = 0; i < views; ++i) {
        auto view = MakeButton(world, "Camera View " + std::to_string(i + 1), panel, kTopRight, {-80.0f * float(views - 1 - i), 0.0f},
                               {72.0f, 52.0f}, kButton, 24);
        view.label->text = std::to_string(i + 1);
        const int idx = int(i);
        view.button->onClick.Subscribe([hud, idx] { hud->OnCameraViewButtonClick(idx); });
    }
    hud->cameraView = panel;
}

void BuildMultiplayerStatus(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    hud->timer = Widget(world, "Timer", canvas, kTopRight, {-10.0f, -279.0f}, {160.0f, 56.0f});
    hud->timer->AddComponent<Image>("", kPanel);
    hud->timerText = Label(world, "Time Text", hud->timer, kCentre, {0.0f, 0.0f}, {160.0f, 56.0f}, 32);

    hud->enemyReadyStatus = Widget(world, "Enemy Ready Status", canvas, kTopRight, {-10.0f, -215.0f}, {300.0f, 56.0f});
    hud->enemyReadyStatus->AddComponent<Image>("", kPanel);
    hud->enmeyName = Label(world, "Enemy Name", hud->enemyReadyStatus, kLeft, {12.0f, 0.0f}, {220.0f, 48.0f}, 22, TextAlignment::Left);
    GameObject* mark = Widget(world, "Ready Check Mark", hud->enemyReadyStatus, kRight, {-10.0f, 0.0f}, {44.0f, 44.0f});
    hud->readyCheckMark = mark->AddComponent<Image>("Ready Check", Color{0.3f, 0.85f, 0.35f, 1.0f});
    mark->SetActive(false);
}

// Multiplayer, from Ready until the battle begins: how long the opponent's deployment still runs.
void BuildWaitingPanel(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    hud->waitingPanel = Widget(world, "Waiting Panel", canvas, kTop, {0.0f, -130.0f}, {760.0f, 72.0f});
    hud->waitingPanel->AddComponent<Image>("", kPanel);
    hud->waitingText = Label(world, "Waiting Text", hud->waitingPanel, kCentre, {0.0f, 0.0f}, {740.0f, 64.0f}, 28);
    hud->waitingPanel->SetActive(false);
}

// The tutorial's hint: the step on top, the hint below; in the top right corner under the
// deployment bar, clear of the two armies in the middle of the field.
void BuildTutorialHint(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    GameObject* root = Stretched(world, "Tutorial Hint", canvas);
    auto* hint = root->AddComponent<UIViewTutorialHint>();
    hint->panel = Widget(world, "Tutorial Hint Panel", root, kTopRight, {-10.0f, -210.0f}, {360.0f, 176.0f});
    hint->panel->AddComponent<Image>("", kHint);
    hint->stepText = Label(world, "Step", hint->panel, kTopLeft, {14.0f, -8.0f}, {330.0f, 28.0f}, 20, TextAlignment::Left);
    hint->stepText->color = kGold;
    hint->hintText = Label(world, "Hint", hint->panel, kBottom, {0.0f, 10.0f}, {332.0f, 126.0f}, 21, TextAlignment::Left);
    hint->panel->SetActive(false);
    hud->tutorialHint = hint;
}

// The picture of a card being dragged; placed by the HUD at the pointer (bottom left reference).
void BuildDragGhost(World& world, GameObject* canvas, UIViewIngameHUD* hud) {
    GameObject* ghost = Widget(world, "Drag Ghost", canvas, kBottomLeft, {0.0f, 0.0f}, {80.0f, 72.0f});
    ghost->GetComponent<RectTransform>()->pivot = kBottom;
    hud->dragGhost = ghost->AddComponent<Image>("", Color{1.0f, 1.0f, 1.0f, 0.85f});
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

ResultSection BuildResultSection(World& world, GameObject* popup, float x, LocalizationService* texts) {
    ResultSection s{};
    s.badge = Widget(world, "Badge", popup, kCentre, {x - 130.0f, 130.0f}, {56.0f, 56.0f})->AddComponent<Image>();
    s.name = Label(world, "Name", popup, kCentre, {x + 30.0f, 130.0f}, {260.0f, 48.0f}, 28, TextAlignment::Left);
    const char* captions[] = {"UI.Result.Deployed", "UI.Result.Lost", "UI.Result.Destroyed"};
    Text** values[] = {&s.total, &s.lost, &s.kill};
    for (int i = 0; i < 3; ++i) {
        const float y = 60.0f - 46.0f * float(i);
        Label(world, "Caption", popup, kCentre, {x - 40.0f, y}, {220.0f, 40.0f}, 22, TextAlignment::Left)->text = texts->Get(captions[i]);
        *values[i] = Label(world, "Value", popup, kCentre, {x + 120.0f, y}, {100.0f, 40.0f}, 24, TextAlignment::Right);
    }
    return s;
}
}  // namespace

UIPopupBattleResult* IngameHUDLayout::BuildResultPopup(World& world, GameObject* popupCanvas) {
    LocalizationService* texts = LocalizationService::Instance();
    GameObject* root = world.CreateObject("Battle Result Popup", popupCanvas);
    root->SetActive(false);
    root->AddComponent<RectTransform>()->Centered({840.0f, 540.0f});
    root->AddComponent<Image>("", kPanel);
    auto* sound = root->AddComponent<AudioSource>();
    sound->clip = AudioClip::Get(UITemplates::kPopupSound);
    sound->mixerGroup = AudioMixer::kEffectGroup;
    auto* popup = root->AddComponent<UIPopupBattleResult>();

    popup->battleReultText = Label(world, "Heading", root, kCentre, {0.0f, 220.0f}, {520.0f, 64.0f}, 44);
    const char* icons[] = {"Result/Win", "Result/Lose", "Result/Draw"};
    for (size_t i = 0; i < 3; ++i) {
        GameObject* icon = Widget(world, std::string(icons[i]).substr(7) + " Icon", root, kCentre, {-330.0f, 220.0f}, {80.0f, 80.0f});
        icon->AddComponent<Image>(icons[i]);
        icon->SetActive(false);
        popup->ResultIconList[i] = icon;
    }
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

    Label(world, "Reward Caption", root, kCentre, {-250.0f, -110.0f}, {200.0f, 44.0f}, 24, TextAlignment::Left)->text =
        texts->Get("UI.Result.Reward");
    Widget(world, "Coin Icon", root, kCentre, {-110.0f, -110.0f}, {40.0f, 40.0f})->AddComponent<Image>("Coin");
    popup->rewardCoin = Label(world, "Reward Coin", root, kCentre, {0.0f, -110.0f}, {150.0f, 44.0f}, 26, TextAlignment::Left);
    Label(world, "Elo Caption", root, kCentre, {120.0f, -110.0f}, {80.0f, 44.0f}, 24)->text = texts->Get("UI.TopBar.Elo");
    popup->rewardELO = Label(world, "Reward Elo", root, kCentre, {250.0f, -110.0f}, {150.0f, 44.0f}, 26, TextAlignment::Left);

    auto ok = MakeButton(world, "OK Button", root, kCentre, {-115.0f, -205.0f}, {200.0f, 64.0f}, kStart, 26);
    ok.label->text = texts->Get("UI.Common.OK");
    popup->okButton = ok.button;
    ok.button->onClick.Subscribe([popup] { popup->OnOkButtonClick(); });
    auto again = MakeButton(world, "Watch Again Button", root, kCentre, {115.0f, -205.0f}, {200.0f, 64.0f}, kStart, 22);
    again.label->text = texts->Get("UI.Result.WatchAgain");
    popup->watchAgainButton = again.button;
    again.button->onClick.Subscribe([popup] { popup->OnWatchAgainButtonClick(); });
    root->transform.localScale = glm::vec3(0.0f);
    return popup;
}

UIViewIngameJoystick* IngameHUDLayout::BuildJoystick(World& world, GameObject* parent) {
    GameObject* bg = Widget(world, "Joystick", parent, kBottomRight, {-10.0f, 76.0f}, {150.0f, 150.0f});
    auto* joystick = bg->AddComponent<UIViewIngameJoystick>();
    joystick->bgImg = bg->AddComponent<Image>("Joystick Back", kStick);
    GameObject* knob = Widget(world, "Knob", bg, kCentre, {0.0f, 0.0f}, {60.0f, 60.0f});
    joystick->joyStickImg = knob->AddComponent<Image>("Joystick Knob", Color{1.0f, 1.0f, 1.0f, 0.6f});
    return joystick;
}

CameraPosition* IngameHUDLayout::BuildCamera(World& world, const IngameHUDConfig::CameraSettings& settings, UIViewIngameJoystick* joystick) {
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
        camera->cameraViewPosition.push_back(view.position);
        camera->cameraViewRotation.push_back(view.rotation);
        camera->directionRefs.push_back(EulerToQuat(view.directionRef));
    }
    camera->SetCameraView(0);
    return camera;
}

UIViewIngameHUD* IngameHUDLayout::Build(World& world, GameObject* popupCanvas, const IngameHUDConfig& config) {
    GameObject* canvas = UICanvasSet::MakeCanvas(world, kCanvasName, kCanvasOrder)->gameObject();
    auto* hud = canvas->AddComponent<UIViewIngameHUD>();
    BuildTopPanel(world, canvas, hud, config);
    BuildStatPanel(world, canvas, hud);
    BuildTopBarToggles(world, canvas, hud);
    BuildGauge(world, canvas, 1, hud);
    BuildGauge(world, canvas, 2, hud);
    BuildMatchButtons(world, canvas, hud);
    BuildCameraViews(world, canvas, hud, config.camera.views.size());
    BuildMultiplayerStatus(world, canvas, hud);
    hud->joystick = BuildJoystick(world, canvas);
    BuildWaitingPanel(world, canvas, hud);
    BuildTutorialHint(world, canvas, hud);
    BuildDragGhost(world, canvas, hud);
    if (popupCanvas) hud->resultPopup = BuildResultPopup(world, popupCanvas);
    BuildCamera(world, config.camera, hud->joystick);
    return hud;
}
