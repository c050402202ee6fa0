/*
 * Builds a plain start page in code and turns a button press into a battle. Build creates the
 * widgets and hands the presses to the launcher component; the start methods write the chosen
 * battle into InterSceneDataManager, which outlasts the press and is where the battle scene reads
 * it. StartBattle then fades out and loads that scene after a delay. On the way back, Start shows
 * the result that the last battle left in the same manager.
 */
#include "app/DevelopmentLauncher.h"

#include "app/SceneChangeManager.h"
#include "app/SoundManager.h"
#include "data/CampaignDataManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UICanvasSet.h"
#include "ui/UIViewFadeHUD.h"

namespace {
constexpr int kLauncherOrder = 10;
constexpr float kLoadDelaySeconds = 0.75f;  // the fade-out runs this long before the battle loads

// Common base of the page's parts: an object under its parent with a centred rectangle of the
// given size and position.
GameObject* Widget(World& world, const char* name, GameObject* parent, glm::vec2 size, glm::vec2 position) {
    GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Centered(size, position);
    return o;
}

Text* Label(World& world, GameObject* parent, const char* name, const std::string& text, int fontSize, glm::vec2 size,
            glm::vec2 position, Color color = Colors::kWhite) {
    auto* label = Widget(world, name, parent, size, position)->AddComponent<Text>(text);
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

// The name serves both as the object's name and as the visible caption. The caption is a child
// stretched over the button, so it follows the button's size.
Button* MakeButton(World& world, GameObject* parent, const char* name, glm::vec2 position, Color color) {
    GameObject* o = Widget(world, name, parent, {300.0f, 64.0f}, position);
    o->AddComponent<Image>("", color);
    auto* button = o->AddComponent<Button>();
    GameObject* text = world.CreateObject("Text", o);
    text->AddComponent<RectTransform>()->Stretch();
    text->AddComponent<Text>(name)->fontSize = 28;
    return button;
}

// Flattens the three campaign lists into one, in the order of the table below. With 2 tutorial and
// 5 alliance stages, entry 3 is {ALLIANCE, index 1, "Alliance 2"}: the index counts from 0, the
// label from 1. Without a manager the list is empty.
std::vector<DevelopmentLauncher::CampaignChoice> CampaignChoices(CampaignDataManager* campaigns) {
    std::vector<DevelopmentLauncher::CampaignChoice> choices;
    if (!campaigns) return choices;
    const std::pair<CampaignType, const char*> lists[] = {
        {CampaignType::TUTORIAL, "Tutorial"}, {CampaignType::ALLIANCE, "Alliance"}, {CampaignType::HORDE, "Horde"}};
    for (const auto& [type, name] : lists) {
        const int count = int(campaigns->CampaignList(type).size());
        for (int i = 0; i < count; ++i) choices.push_back({type, i, std::string(name) + " " + std::to_string(i + 1)});
    }
    return choices;
}
}  // namespace

DevelopmentLauncher* DevelopmentLauncher::Build(World& world) {
    Canvas* canvas = UICanvasSet::MakeCanvas(world, kCanvasName, kLauncherOrder);
    GameObject* root = canvas->gameObject();
    root->AddComponent<Image>("", Color{0.10f, 0.12f, 0.16f, 1.0f});
    auto* launcher = root->AddComponent<DevelopmentLauncher>();

    GameObject* panel = Widget(world, "Panel", root, {620.0f, 560.0f}, {0.0f, 0.0f});
    panel->AddComponent<Image>("", Color{0.16f, 0.18f, 0.24f, 1.0f});
    Label(world, panel, "Title", "Brelvak", 60, {560.0f, 80.0f}, {0.0f, 215.0f});
    Label(world, panel, "Subtitle", "Development launcher", 24, {560.0f, 36.0f}, {0.0f, 160.0f}, {0.7f, 0.74f, 0.8f, 1.0f});

    launcher->choices = CampaignChoices(world.Instance<CampaignDataManager>());
    GameObject* list = Widget(world, "Campaign List", panel, {300.0f, 48.0f}, {0.0f, 95.0f});
    list->AddComponent<Image>("", Color{0.24f, 0.27f, 0.34f, 1.0f});
    launcher->campaignList = list->AddComponent<Dropdown>();
    // The options are added in the order of choices, because StartCampaign uses the dropdown's
    // value as an index into choices. Change both together.
    for (const CampaignChoice& choice : launcher->choices) launcher->campaignList->options.push_back({choice.label, ""});
    launcher->campaignList->RefreshShownValue();

    // The handlers hold a bare pointer to the launcher, which sits on the canvas root above these
    // buttons.
    MakeButton(world, panel, "Campaign", {0.0f, 30.0f}, {0.20f, 0.45f, 0.75f, 1.0f})->onClick.Subscribe([launcher] {
        launcher->StartCampaign();
    });
    MakeButton(world, panel, "Sandbox", {0.0f, -50.0f}, {0.25f, 0.55f, 0.30f, 1.0f})->onClick.Subscribe([launcher] {
        launcher->StartSandbox();
    });
    MakeButton(world, panel, "Quit", {0.0f, -130.0f}, {0.45f, 0.24f, 0.22f, 1.0f})->onClick.Subscribe([launcher] { launcher->Quit(); });
    launcher->status = Label(world, panel, "Status", "", 24, {560.0f, 40.0f}, {0.0f, -215.0f}, {0.85f, 0.85f, 0.6f, 1.0f});
    return launcher;
}

void DevelopmentLauncher::Start() {
    if (SoundManager* sound = world().Instance<SoundManager>()) sound->PlayBGMforMain();
    ShowLastResult();
    if (UIViewFadeHUD* fade = world().FindObjectOfType<UIViewFadeHUD>()) fade->FadeIn();
}

// Taking the result out of the manager after showing it keeps it from appearing again when the
// page is next opened without a new battle. A win is tested before a draw; what is neither counts
// as lost.
void DevelopmentLauncher::ShowLastResult() {
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    if (!inter || !inter->LastBattleResult || !status) return;
    const BattleResult& result = *inter->LastBattleResult;
    status->text = std::string("Last battle: ") + (result.didWin ? "won" : result.didDraw ? "draw" : "lost");
    inter->LastBattleResult.reset();
}

void DevelopmentLauncher::StartCampaign() {
    // starting_ is set by the first accepted press and is not cleared here, so further presses
    // during the fade cannot start a second load.
    if (starting_) return;
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    CampaignDataManager* campaigns = world().Instance<CampaignDataManager>();
    const int picked = campaignList ? campaignList->value() : 0;
    // The check comes before anything is written, so a refused start leaves the current campaign
    // as it was and starting_ still false. An empty list ends here too, since 0 >= 0.
    if (!inter || !campaigns || picked < 0 || picked >= int(choices.size())) {
        if (status) status->text = "No campaign battle to start";
        return;
    }
    const CampaignChoice& choice = choices[size_t(picked)];
    // The choice goes to both managers: the campaign data manager holds the current stage, and the
    // inter-scene manager carries it together with the battle type. The two must name the same
    // stage.
    campaigns->SetCurrentCamp(choice.campaign);
    campaigns->SetCurrentCampaignIndex(choice.index);
    inter->CurrentBattleType = BattleType::CAMPAIGN;
    inter->campaignType = choice.campaign;
    inter->currentCampaignIdx = choice.index;
    StartBattle();
}

void DevelopmentLauncher::StartSandbox() {
    if (starting_) return;
    // Only the battle type needs setting; campaign fields left from an earlier choice stay
    // untouched.
    if (InterSceneDataManager* inter = world().Instance<InterSceneDataManager>()) inter->CurrentBattleType = BattleType::SANDBOX;
    StartBattle();
}

void DevelopmentLauncher::StartBattle() {
    starting_ = true;
    if (UIViewFadeHUD* fade = world().FindObjectOfType<UIViewFadeHUD>()) fade->FadeOut();
    // The wait runs as a coroutine so that frames go on being drawn and the fade is seen.
    StartCoroutine(LoadInGameAfterFade());
}

Coroutine DevelopmentLauncher::LoadInGameAfterFade() {
    co_await WaitForSeconds(kLoadDelaySeconds);
    // The manager is looked up after the wait, not before it, so no pointer is held across the
    // suspension.
    if (SceneChangeManager* scenes = world().Instance<SceneChangeManager>()) scenes->LoadInGame();
}

void DevelopmentLauncher::Quit() { Device::Quit(); }
