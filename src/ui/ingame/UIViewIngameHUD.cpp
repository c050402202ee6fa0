#include "ui/ingame/UIViewIngameHUD.h"

#include <algorithm>
#include <cmath>

#include "app/OptionManager.h"
#include "backend/ServerNetworkManager.h"
#include "data/CampaignDataManager.h"
#include "data/MultiplayLogModel.h"
#include "data/UnitDataManager.h"
#include "match/CampaignController.h"
#include "match/CharacterListModel.h"
#include "app/IngameController.h"
#include "match/InterSceneDataManager.h"
#include "match/MultiplayController.h"
#include "match/PhaseController.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/World.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/camera/CameraPosition.h"
#include "ui/camera/UIRectLayout.h"
#include "ui/camera/UIViewIngameJoystick.h"
#include "ui/ingame/ButtonInfoCampSelect.h"
#include "ui/ingame/ButtonInfoUnitClassTab.h"
#include "ui/ingame/ButtonInfoUnitGroup.h"
#include "ui/ingame/ButtonInfoUnitSelect.h"
#include "ui/ingame/IngameExit.h"
#include "ui/ingame/UIPopupBattleResult.h"
#include "ui/ingame/UIUnitStatMenu.h"
#include "units/CharacterStat.h"
#include "units/UnitTemplate.h"

namespace {
void SetShown(GameObject* object, bool value) {
    if (object) object->SetActive(value);
}

template <typename W>
void SetShown(W* widget, bool value) {
    if (widget) widget->gameObject()->SetActive(value);
}

template <typename W>
bool HudShown(W* widget) {
    return widget && widget->gameObject()->activeInHierarchy();
}

const char* SpawnModeKey(int mode) {
    switch (SpawnMode(mode)) {
        case SpawnMode::DEPLOY: return "UI.Ingame.DeployMode";
        case SpawnMode::CLEAR: return "UI.Ingame.ClearMode";
        default: return "UI.Ingame.AutoMode";
    }
}

std::string Localized(const std::string& key) { return LocalizationService::Instance()->Get(key); }

bool IsPhone() {
    const DevicePlatform p = Device::Platform();
    return p == DevicePlatform::Android || p == DevicePlatform::IPhone;
}
}  // namespace

// ---------------------------------------------------------------- start-up

void UIViewIngameHUD::ResolveReferences() {
    ingame_ = world().Instance<IngameController>();
    spawn_ = world().Instance<SpawnController>();
    roster_ = world().Instance<CharacterListModel>();
}

BattleType UIViewIngameHUD::CurrentBattleType() const {
    InterSceneDataManager* inter = const_cast<World&>(world()).Instance<InterSceneDataManager>();
    return inter ? inter->CurrentBattleType : BattleType::SANDBOX;
}

PlayerStanding UIViewIngameHUD::Standing() const {
    if (playerStandingSource) return playerStandingSource();
    PlayerStanding standing;
    if (ServerNetworkManager* backend = const_cast<World&>(world()).Instance<ServerNetworkManager>()) {
        standing.nickName = backend->nickName.value_or(std::string());
        standing.tier = backend->tier;
        standing.coin = backend->coin;
        standing.elo = backend->elo;
    }
    return standing;
}

const MultiplayLogModel* UIViewIngameHUD::OpponentLog() const {
    World& w = const_cast<World&>(world());
    if (MultiplayController* multiplay = w.Instance<MultiplayController>(); multiplay && multiplay->opponentLog) return multiplay->opponentLog;
    ServerNetworkManager* backend = w.Instance<ServerNetworkManager>();
    return backend && backend->enemyMultiplayLog ? &*backend->enemyMultiplayLog : nullptr;
}

void UIViewIngameHUD::Start() {
    ResolveReferences();
    const PlayerStanding standing = Standing();
    beforeCoin = standing.coin;
    beforeElo = standing.elo;
    if (team1CostSlider) team1CostSlider->SetValueWithoutNotify(0);
    if (team2CostSlider) team2CostSlider->SetValueWithoutNotify(0);
    if (spawn_) {
        // Limits written before the HUD started (the sandbox's) are shown as well.
        limitSubscription_ = spawn_->onCostLimitChanged.Subscribe([this](int team, int limit) { SetCostMaxValue(team, limit); });
        SetCostMaxValue(1, spawn_->Team1CostLimit());
        SetCostMaxValue(2, spawn_->Team2CostLimit());
    }
    if (roster_) refreshSubscription_ = roster_->NeedRefreshEvent.Subscribe([this] { RefreshPowerGauge(); });
    const bool multiplayer = CurrentBattleType() == BattleType::MULTIPLAYER;
    SetShown(timer, multiplayer);
    SetShown(enemyReadyStatus, multiplayer);
    if (CurrentBattleType() == BattleType::CAMPAIGN) {
        CampaignDataManager* campaigns = world().Instance<CampaignDataManager>();
        ButtonInfoCampSelect* horde = campSelectButtonInfoList[size_t(Camp::HORDE)];
        // The ALLIANCE button keeps its selected look until the campaign set-up locks it.
        if (horde && campaigns && campaigns->CurrentCampaignModel().campaignType == CampaignType::HORDE) {
            horde->SetInteractable(false);
            lastAtiveCampButton = horde;
        }
    }
    FillLabels();
    PreselectClassTab();
}

void UIViewIngameHUD::PreselectClassTab() {
    // The cards of the chosen camp show from the start: its melee group is open.
    if (spawn_ && lastAtiveCampButton) spawn_->currentSelectedCamp = lastAtiveCampButton->GetCampInfo();
    if (ButtonInfoUnitClassTab* melee = classTabButtonList[0]) OnClassTapButtonClick(melee);
}

void UIViewIngameHUD::OnDestroy() {
    // The roster and the placement controller end with the same scene; unhook only from live ones.
    if (roster_ && world().Instance<CharacterListModel>() == roster_) roster_->NeedRefreshEvent.Unsubscribe(refreshSubscription_);
    if (spawn_ && world().Instance<SpawnController>() == spawn_) spawn_->onCostLimitChanged.Unsubscribe(limitSubscription_);
}

void UIViewIngameHUD::FillLabels() {
    const std::pair<Text*, const char*> labels[] = {
        {allianceText, "Faction.Alliance"}, {hordeText, "Faction.Horde"},       {epicText, "Faction.Epic"},
        {meleeText, "Unit.Type.Melee"},     {rangedText, "Unit.Type.Ranged"},   {mountedText, "Unit.Type.Mounted"},
        {specialText, "Unit.Type.Special"}, {exitText, "UI.Ingame.Exit"},      {readyText, "UI.Ingame.Ready"},
        {surrenderText, "UI.Ingame.GiveUp"}, {spawnModeText, "UI.Ingame.AutoMode"}};
    for (const auto& [text, key] : labels)
        if (text) text->text = Localized(key);
    for (const auto& [text, key] : extraLabels)
        if (text) text->text = Localized(key);
}

// ---------------------------------------------------------------- gauges, timer, match calls

std::string UIViewIngameHUD::GaugeText(int currentCost, int costLimit) { return std::to_string(currentCost) + " / " + std::to_string(costLimit); }

std::string UIViewIngameHUD::RemainTimeText(float value) { return std::to_string(int(std::trunc(value))); }

void UIViewIngameHUD::SetCostMaxValue(int teamIdx, int maxValue) {
    Slider* slider = teamIdx == 1 ? team1CostSlider : teamIdx == 2 ? team2CostSlider : nullptr;
    if (teamIdx != 1 && teamIdx != 2) return;
    if (slider) slider->maxValue = float(maxValue);
    WriteGauge(teamIdx);
}

void UIViewIngameHUD::WriteGauge(int teamIdx) {
    if (!spawn_ || !roster_) ResolveReferences();
    const int current = roster_ ? (teamIdx == 1 ? roster_->Team1CurrentCost() : roster_->Team2CurrentCost()) : 0;
    const int limit = spawn_ ? (teamIdx == 1 ? spawn_->Team1CostLimit() : spawn_->Team2CostLimit()) : 0;
    Text* text = teamIdx == 1 ? team1CostText : team2CostText;
    if (text) text->text = GaugeText(current, limit);
}

void UIViewIngameHUD::RefreshPowerGauge() {
    WriteGauge(1);
    WriteGauge(2);
    if (!roster_) return;
    if (team1CostSlider) team1CostSlider->SetValueWithoutNotify(float(roster_->Team1CurrentCost()));
    if (team2CostSlider) team2CostSlider->SetValueWithoutNotify(float(roster_->Team2CurrentCost()));
}

void UIViewIngameHUD::UpdateRemainTime(float value) {
    if (timerText) timerText->text = RemainTimeText(value);
}

void UIViewIngameHUD::SetCampTab(CampaignType currentCampaignType) {
    ButtonInfoCampSelect* alliance = campSelectButtonInfoList[size_t(Camp::ALLIANCE)];
    ButtonInfoCampSelect* horde = campSelectButtonInfoList[size_t(Camp::HORDE)];
    if (currentCampaignType == CampaignType::HORDE) {
        if (alliance) alliance->Lock();
        if (horde) horde->SetInteractable(false);
        return;
    }
    if (horde) horde->Lock();
}

void UIViewIngameHUD::SetTeam2BoardClearButton(bool value) { SetShown(team2BoardClearButton, value); }

void UIViewIngameHUD::InAtiveBonusButton() { SetShown(bonusCostButton, false); }

void UIViewIngameHUD::SetEnemyName() {
    const MultiplayLogModel* log = OpponentLog();
    if (enmeyName) enmeyName->text = PlayerStanding::WithoutTail(log ? log->playerName : std::string());
}

void UIViewIngameHUD::TurnOnEnemyReadyCheckMark() {
    if (readyCheckMark && !readyCheckMark->gameObject()->activeSelf()) readyCheckMark->gameObject()->SetActive(true);
}

void UIViewIngameHUD::SetIngameHUDForBattle() {
    for (TileMaker* board : world().FindObjectsOfType<TileMaker>()) board->gameObject()->SetActive(false);
    SetShown(topPanel, false);
    SetShown(boardTools, false);
    ShowStatPanel(false);
    SetShown(startButton, false);
    SetShown(backButton, false);
    SetShown(bonusCostButton, false);
    SetShown(timer, false);
    SetShown(enemyReadyStatus, false);
    SetShown(hideTopBarButton, false);
    SetShown(showTopBarButton, false);
    SetShown(cameraView, true);
    SetShown(surrenderButton, true);
    SetShown(waitingPanel, false);
    SetShown(dragGhost, false);
    waitingForOpponent_ = false;
}

void UIViewIngameHUD::SetIngameHUDForWaiting() {
    for (TileMaker* board : world().FindObjectsOfType<TileMaker>()) board->gameObject()->SetActive(false);
    SetShown(topPanel, false);
    SetShown(boardTools, false);
    ShowStatPanel(false);
    SetShown(startButton, false);
    SetShown(backButton, false);
    SetShown(bonusCostButton, false);
    SetShown(timer, false);
    SetShown(hideTopBarButton, false);
    SetShown(showTopBarButton, false);
    SetShown(dragGhost, false);
    waitingForOpponent_ = true;
    UpdateOpponentWait();
}

float UIViewIngameHUD::DeploymentEnd(const MultiplayLogModel& log) {
    float end = 0.0f;
    for (const DeployModel& e : log.deploymentList) {
        if (e.addTime == 0) continue;  // never placed
        end = std::max(end, std::max(e.addTime, e.deleteTime));
    }
    return end;
}

float UIViewIngameHUD::OpponentDeployRemaining() const {
    MultiplayController* multiplay = const_cast<World&>(world()).Instance<MultiplayController>();
    if (multiplay && multiplay->IsTeam2DeployFinished()) return 0.0f;
    const MultiplayLogModel* log = OpponentLog();
    const float passed = ingame_ ? ingame_->TimePassedInDeploy() : 0.0f;
    return log ? std::max(0.0f, DeploymentEnd(*log) - passed) : 0.0f;
}

void UIViewIngameHUD::UpdateOpponentWait() {
    if (CurrentBattleType() != BattleType::MULTIPLAYER) return;
    PhaseController* phase = world().Instance<PhaseController>();
    const bool deploying = phase && phase->CurrentGamePhase == GamePhaseType::IN_DEPLOY;
    if (waitingForOpponent_ && !deploying) {
        SetIngameHUDForBattle();
        return;
    }
    // Also when the deployment time ran out before the opponent's replay did.
    MultiplayController* multiplay = world().Instance<MultiplayController>();
    const bool opponentDone = multiplay && multiplay->IsTeam2DeployFinished();
    const bool timeUp = ingame_ && ingame_->TimePassedInDeploy() >= ingame_->maxTime;
    const bool show = deploying && (waitingForOpponent_ || (timeUp && !opponentDone));
    SetShown(waitingPanel, show);
    if (show && waitingText)
        waitingText->text = LocalizationService::Instance()->Format(
            "UI.Ingame.WaitingForOpponent", {std::to_string(int(std::ceil(OpponentDeployRemaining())))});
}

// ---------------------------------------------------------------- result

void UIViewIngameHUD::ShowResultPopup(BattleResultType team1Result) {
    OptionManager* options = world().Instance<OptionManager>();
    if (!options || options->IsVibrationOn()) Device::Vibrate();
    if (!resultPopup) return;
    resultPopup->Open();
    const PlayerStanding standing = Standing();
    FillResultSides(team1Result, standing);
    const BattleType type = CurrentBattleType();
    const std::string coinText = "+ " + std::to_string(standing.coin - beforeCoin);
    std::string eloText = "-";
    if (type == BattleType::MULTIPLAYER) {
        const int d = standing.elo - beforeElo;
        eloText = d >= 0 ? " + " + std::to_string(d) : " - " + std::to_string(-d);
    }
    resultPopup->SettingRewardText(coinText, eloText);
    const bool sandbox = type == BattleType::SANDBOX;
    resultPopup->SettingReultIcons(sandbox && team1Result == BattleResultType::LOSE ? BattleResultType::WIN : team1Result);
}

void UIViewIngameHUD::FillResultSides(BattleResultType team1Result, const PlayerStanding& standing) {
    const BattleType type = CurrentBattleType();
    const bool sandbox = type == BattleType::SANDBOX;
    std::string playerName = sandbox ? Localized("UI.Result.Team1") : PlayerStanding::WithoutTail(standing.nickName);
    const std::string playerBadge = PlayerStanding::Badge(standing.tier);
    std::string opponentName;
    std::optional<std::string> opponentBadge;
    if (type == BattleType::MULTIPLAYER) {
        const MultiplayLogModel* log = OpponentLog();
        opponentName = PlayerStanding::WithoutTail(log ? log->playerName : std::string());
        opponentBadge = PlayerStanding::Badge(log ? log->playerRank : 0);
    } else if (type == BattleType::CAMPAIGN) {
        CampaignController* campaign = world().Instance<CampaignController>();
        CampaignDataManager* campaigns = world().Instance<CampaignDataManager>();
        if (campaign) opponentName = campaign->currentCampaignData.opponentLeaderId;
        else if (campaigns) opponentName = campaigns->CurrentCampaignModel().opponentLeaderId;
    } else {
        opponentName = Localized("UI.Result.Team2");
        opponentBadge = playerBadge;
    }
    const int t1 = roster_ ? roster_->Team1TotalCost() : 0;
    const int t2 = roster_ ? roster_->Team2TotalCost() : 0;
    const int l1 = t1 - (roster_ ? roster_->Team1CurrentCost() : 0);
    const int l2 = t2 - (roster_ ? roster_->Team2CurrentCost() : 0);
    if (team1Result == BattleResultType::LOSE) {
        resultPopup->SettingBattleReultText(Localized(sandbox ? "UI.Result.Team2Win" : "UI.Result.Defeat"));
        resultPopup->SettingWinnerResult(opponentName, opponentBadge, t2, l2, l1);
        resultPopup->SettingLoserResult(playerName, playerBadge, t1, l1, l2);
        return;
    }
    const bool win = team1Result == BattleResultType::WIN;
    resultPopup->SettingBattleReultText(Localized(win ? (sandbox ? "UI.Result.Team1Win" : "UI.Result.Victory") : "UI.Result.Draw"));
    resultPopup->SettingWinnerResult(playerName, playerBadge, t1, l1, l2);
    resultPopup->SettingLoserResult(opponentName, opponentBadge, t2, l2, l1);
}

// ---------------------------------------------------------------- touches

void UIViewIngameHUD::Update() {
    HandleCardDrop();
    if (IsPhone())
        HandleTouches();
    else
        HandleMouse();
    UpdateOpponentWait();
}

void UIViewIngameHUD::HandleTouches() {
    const Input& input = world().GetInput();
    if (input.touchCount() != 1) return;
    const Touch& touch = input.GetTouch(0);
    switch (touch.phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved: HandleTouchPoint(touch.position); break;
        case TouchPhase::Ended: ForgetTouchedTiles(); break;
        default: break;
    }
}

void UIViewIngameHUD::HandleTouchPoint(glm::vec2 pos) {
    if (!IsPointerOverUI(pos)) SpwanUnit(pos);
}

void UIViewIngameHUD::HandleMouse() {
    const Input& input = world().GetInput();
    if (input.GetMouseButtonDown(0) || isDragging) {
        isDragging = true;
        if (!IsPointerOverUI(input.mousePosition())) SpwanUnit(input.mousePosition());
    }
    if (input.GetMouseButtonUp(0)) {
        isDragging = false;
        ForgetTouchedTiles();
    }
}

bool UIViewIngameHUD::IsPointerOverUI(glm::vec2 pos) const {
    if (world().GetInput().pointerOverUI) return true;
    return joystick && (joystick->IsHeld() || joystick->Contains(pos));
}

void UIViewIngameHUD::ForgetTouchedTiles() {
    currentInteractingTeam1Tile.clear();
    currentInteractingTeam2Tile.clear();
    pressFillsOnly.reset();
}

TileInfo* UIViewIngameHUD::TileAt(glm::vec2 pos, int& board) const {
    World& w = const_cast<World&>(world());
    Camera* camera = Camera::main(w);
    if (!camera) return nullptr;
    auto hit = Physics::Raycast(w, camera->ScreenPointToRay(pos), kTouchDistance);
    if (!hit) return nullptr;
    GameObject* object = hit->gameObject();
    if (!object || (object->layer != kTileLayerTeam1 && object->layer != kTileLayerTeam2)) return nullptr;
    board = object->layer == kTileLayerTeam1 ? 1 : 2;
    return object->GetComponentInParent<TileInfo>();
}

void UIViewIngameHUD::SpwanUnit(glm::vec2 pos) {
    if (!spawn_) return;
    int board = 0;
    TileInfo* target = TileAt(pos, board);
    if (!target) return;
    auto& touched = board == 1 ? currentInteractingTeam1Tile : currentInteractingTeam2Tile;
    if (!touched.insert({target->x, target->y}).second) return;
    const bool taken = target->GetIsHolding() || target->unit;
    if (!pressFillsOnly) pressFillsOnly = !taken;
    if (taken && *pressFillsOnly) return;  // a press that began on a free tile never removes
    if (taken)
        spawn_->DeleteOnBoard(target, board);
    else
        spawn_->AddOnBoard(target, board);
}

// ---------------------------------------------------------------- dragging a card onto the board

void UIViewIngameHUD::OnUnitCardDrag(ButtonInfoUnitSelect* card, glm::vec2 pos) {
    if (!dragGhost || !card || card->IsLocked()) return;
    dragGhost->sprite = card->unitThumbnail ? card->unitThumbnail->sprite : std::string();
    // Reference pixels, the ghost's bottom edge just above the pointer, so that the pointer itself
    // stays over what lies beneath.
    const glm::vec2 screen = world().screenSize;
    if (auto* rect = dragGhost->gameObject()->GetComponent<RectTransform>(); rect && screen.x > 0 && screen.y > 0)
        rect->anchoredPosition = pos * UIRectLayout::kReferenceSize / screen + glm::vec2(0.0f, 10.0f);
    SetShown(dragGhost, true);
}

void UIViewIngameHUD::OnUnitCardDrop(ButtonInfoUnitSelect* card) {
    SetShown(dragGhost, false);
    if (!card || card->IsLocked()) return;
    // Where it was let go; whether that is over the interface is what the last frame of the drag
    // saw, as the interface answers for the pointer only once a frame.
    droppedCard_ = card;
    dropPoint_ = world().GetInput().mousePosition();
    dropOverUI_ = dragOverUI_;
}

void UIViewIngameHUD::HandleCardDrop() {
    if (HudShown(dragGhost)) dragOverUI_ = IsPointerOverUI(world().GetInput().mousePosition());
    ButtonInfoUnitSelect* card = droppedCard_;
    droppedCard_ = nullptr;
    PhaseController* phase = world().Instance<PhaseController>();
    if (!card || !spawn_ || !phase || phase->CurrentGamePhase != GamePhaseType::IN_DEPLOY) return;
    if (dropOverUI_) return;
    const glm::vec2 pos = dropPoint_;
    int board = 0;
    TileInfo* target = TileAt(pos, board);
    if (!target || target->GetIsHolding() || target->unit) return;  // a drop never removes a unit
    if (lastSelectUnitButton != card) OnUnitButtonClick(card);
    spawn_->AddOnBoard(target, board);
}

// ---------------------------------------------------------------- choice of camp, class and unit

std::array<ButtonInfoUnitGroup*, 4>& UIViewIngameHUD::UnitGroupsOf(Camp camp) {
    if (camp == Camp::HORDE) return hordeUnitGroup;
    if (camp == Camp::EPIC) return epicUnitGroup;
    return allianceUnitGroup;
}

ButtonInfoUnitGroup*& UIViewIngameHUD::LastActiveGroupOf(Camp camp) {
    if (camp == Camp::HORDE) return lastAtiveHordeUnitGroup;
    if (camp == Camp::EPIC) return lastAtiveEpicUnitGroup;
    return lastAtiveAllianceUnitGroup;
}

void UIViewIngameHUD::ShowStatPanel(bool value) {
    if (uiUnitStatMenu && uiUnitStatMenu->IsActive() != value) uiUnitStatMenu->SetActive(value);
}

void UIViewIngameHUD::SelectCampButton(ButtonInfoCampSelect* button) {
    if (!button) return;
    if (lastAtiveCampButton && lastAtiveCampButton != button) lastAtiveCampButton->SetInteractable(true);
    button->SetInteractable(false);
    lastAtiveCampButton = button;
}

void UIViewIngameHUD::OnCampButtonClick(ButtonInfoCampSelect* clicked) {
    if (!clicked) return;
    ShowStatPanel(false);
    SelectCampButton(clicked);
    if (lastSelectClassTapButton) lastSelectClassTapButton->SetInteractable(true);
    if (lastSelectUnitButton) lastSelectUnitButton->SetInteractable(true);
    lastSelectClassTapButton = nullptr;
    lastSelectUnitButton = nullptr;
    const Camp camp = clicked->GetCampInfo();
    for (size_t i = 0; i < unitGroupParent.size(); ++i) SetShown(unitGroupParent[i], i == size_t(camp));
    if (ButtonInfoUnitGroup* last = LastActiveGroupOf(camp)) last->SettingChildButtonContent(camp);
    if (spawn_) {
        spawn_->currentSelectedCamp = camp;
        spawn_->CurrentSelectedUnitId.clear();
    }
    // The same class opens in the new camp, so that its cards show at once.
    if (ButtonInfoUnitClassTab* tab = chosenClassTab_ ? chosenClassTab_ : classTabButtonList[0]) OnClassTapButtonClick(tab);
}

void UIViewIngameHUD::OnClassTapButtonClick(ButtonInfoUnitClassTab* clicked) {
    if (!clicked) return;
    if (spawn_) spawn_->CurrentSelectedUnitId.clear();
    ShowStatPanel(false);
    if (lastSelectUnitButton) lastSelectUnitButton->SetInteractable(true);
    lastSelectUnitButton = nullptr;
    if (lastSelectClassTapButton) lastSelectClassTapButton->SetInteractable(true);
    clicked->SetInteractable(false);
    lastSelectClassTapButton = clicked;
    chosenClassTab_ = clicked;

    const Camp selected = spawn_ ? spawn_->currentSelectedCamp : Camp::ALLIANCE;
    for (Camp camp : {Camp::ALLIANCE, Camp::HORDE, Camp::EPIC})
        if (camp != selected)
            if (ButtonInfoUnitGroup* last = LastActiveGroupOf(camp)) last->SettingChildButton(false);

    const Camp contentCamp = lastAtiveCampButton ? lastAtiveCampButton->GetCampInfo() : selected;
    ButtonInfoUnitGroup*& last = LastActiveGroupOf(selected);
    if (last) {
        last->SettingChildButton(false);
        last->SettingChildButtonContent(contentCamp);
    }
    const int cls = int(clicked->GetUnitClassType());
    ButtonInfoUnitGroup* group = cls >= 0 && cls < 4 ? UnitGroupsOf(selected)[size_t(cls)] : nullptr;
    if (!group) return;
    group->SettingChildButton(true);
    group->SettingChildButtonContent(contentCamp);
    last = group;
}

void UIViewIngameHUD::OnUnitButtonClick(ButtonInfoUnitSelect* clicked) {
    if (!clicked) return;
    if (lastSelectUnitButton && lastSelectUnitButton != clicked) lastSelectUnitButton->SetInteractable(true);
    clicked->SetInteractable(false);
    lastSelectUnitButton = clicked;
    ShowStatPanel(true);
    const Camp camp = spawn_ ? spawn_->currentSelectedCamp : Camp::ALLIANCE;
    UnitDataManager* units = world().Instance<UnitDataManager>();
    if (units && uiUnitStatMenu)
        if (auto unitTemplate = units->GetUnitTemplate(camp, clicked->UnitClassId())) {
            const CharacterStat& stat = unitTemplate->Stat();
            uiUnitStatMenu->SettingText(stat.Cost(), units->GetUnitLv(camp, clicked->UnitClassId()), stat.Attack(), stat.MaxHP(),
                                        stat.Accuracy() * 100.0f, stat.Speed());
        }
    if (spawn_) spawn_->CurrentSelectedUnitId = clicked->UnitClassId();
}

// ---------------------------------------------------------------- other buttons

void UIViewIngameHUD::OnSpwanModeButtonClick() {
    if (!spawn_) return;
    spawn_->currentSpwanMode = spawn_->currentSpwanMode >= int(SpawnMode::CLEAR) ? int(SpawnMode::AUTO) : spawn_->currentSpwanMode + 1;
    if (spawnModeText) spawnModeText->text = Localized(SpawnModeKey(spawn_->currentSpwanMode));
}

void UIViewIngameHUD::OnTeam1BoardClearClick() {
    if (spawn_) spawn_->DeleteAllOnBoard(1);
}

void UIViewIngameHUD::OnTeam2BoardClearClick() {
    if (spawn_) spawn_->DeleteAllOnBoard(2);
}

void UIViewIngameHUD::OnHideTopBarButtonClick() {
    SetShown(hideTopBarButton, false);
    SetShown(topPanel, false);
    ShowStatPanel(false);
    SetShown(showTopBarButton, true);
}

void UIViewIngameHUD::OnShowTopBarButtonClick() {
    SetShown(showTopBarButton, false);
    SetShown(topPanel, true);
    if (lastSelectUnitButton) ShowStatPanel(true);
    SetShown(hideTopBarButton, true);
}

void UIViewIngameHUD::OnStartButtonClick() {
    if (!ingame_) return;
    if (CurrentBattleType() == BattleType::MULTIPLAYER) {
        SetIngameHUDForWaiting();
        if (!startRetrying_) StartCoroutine(StartRetry());
        return;
    }
    if (ingame_->TryStartBattle()) SetIngameHUDForBattle();
}

Coroutine UIViewIngameHUD::StartRetry() {
    startRetrying_ = true;
    PhaseController* phase = world().Instance<PhaseController>();
    while (true) {
        co_await WaitForSeconds(kStartRetrySeconds);
        if (ingame_->TryStartBattle()) {
            SetIngameHUDForBattle();
            break;
        }
        // Started meanwhile by the deployment timer: nothing left to retry.
        if (phase && phase->CurrentGamePhase != GamePhaseType::IN_DEPLOY) break;
    }
    startRetrying_ = false;
}

void UIViewIngameHUD::OnBonusButtonClick() {
    if (ingame_) ingame_->ShowAdditionalCostAds();
}

void UIViewIngameHUD::OnBackButtonClick() { IngameExit::LoadOutGame(world()); }

void UIViewIngameHUD::OnSurrenderButtonClick() {
    // Only a running battle can be given up; once it has ended its result is being reported.
    PhaseController* phase = world().Instance<PhaseController>();
    if (!ingame_ || !phase || phase->CurrentGamePhase != GamePhaseType::IN_BATTLE || ingame_->isBattleEndChecked) return;
    ingame_->SurrenderGame();
}

void UIViewIngameHUD::OnCameraViewButtonClick(int idx) {
    if (CameraPosition* camera = world().Instance<CameraPosition>()) camera->SetCameraView(idx);
}
