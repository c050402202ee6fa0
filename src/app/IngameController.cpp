#include "match/IngameController.h"

#include "app/InterstitialRewardedManager.h"
#include "app/SoundManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/CampaignDataManager.h"
#include "match/CampaignController.h"
#include "match/CharacterListModel.h"
#include "match/InterSceneDataManager.h"
#include "match/MultiplayController.h"
#include "match/PhaseController.h"
#include "match/SandboxController.h"
#include "match/SpawnController.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "ui/UIManager.h"
#include "ui/UIViewFadeHUD.h"
#include "ui/ingame/UIViewIngameHUD.h"

namespace {
constexpr const char* kLoadingCanvas = "Loading Canvas";
}

void IngameController::ResolveReferences() {
    phase_ = world().Instance<PhaseController>();
    spawn_ = world().Instance<SpawnController>();
    campaign_ = world().Instance<CampaignController>();
    sandbox_ = world().Instance<SandboxController>();
    multiplay_ = world().Instance<MultiplayController>();
    roster_ = world().Instance<CharacterListModel>();
    inter_ = world().Instance<InterSceneDataManager>();
    fade_ = world().FindObjectOfType<UIViewFadeHUD>();
    hud_ = world().FindObjectOfType<UIViewIngameHUD>();
}

BattleType IngameController::CurrentBattleType() const { return inter_ ? inter_->CurrentBattleType : BattleType::SANDBOX; }

void IngameController::Start() {
    ResolveReferences();
    if (!autoSetUp) return;
    if (SoundManager* sound = world().Instance<SoundManager>()) sound->PlayBGMforBattle();
    UIManager* ui = world().Instance<UIManager>();
    if (ui) ui->ShowCanvas(kLoadingCanvas);
    if (startReporter) {
        startReporter(CurrentBattleType() == BattleType::MULTIPLAYER, [this, alive = alive_] {
            if (*alive) OnGameStartReported();
        });
        return;
    }
    OnGameStartReported();
}

void IngameController::OnGameStartReported() {
    UIManager* ui = world().Instance<UIManager>();
    if (ui) ui->HideCanvas(kLoadingCanvas);
    if (fade_) fade_->FadeIn();
    switch (CurrentBattleType()) {
        case BattleType::CAMPAIGN:
            if (campaign_) campaign_->Init();
            if (hud_) hud_->SetTeam2BoardClearButton(false);
            break;
        case BattleType::SANDBOX:
            if (sandbox_) sandbox_->Init();
            if (hud_) hud_->InAtiveBonusButton();
            break;
        case BattleType::MULTIPLAYER:
            if (multiplay_) multiplay_->Init();
            if (hud_) {
                hud_->SetTeam2BoardClearButton(false);
                hud_->InAtiveBonusButton();
                hud_->SetEnemyName();
            }
            break;
    }
}

void IngameController::Update() {
    if (!phase_) return;
    if (phase_->CurrentGamePhase == GamePhaseType::IN_DEPLOY) timePassedInDeploy += world().DeltaTime();
    if (CurrentBattleType() == BattleType::MULTIPLAYER && multiplay_) {
        if (hud_ && multiplay_->IsTeam2DeployFinished()) hud_->TurnOnEnemyReadyCheckMark();
        if (hud_) hud_->UpdateRemainTime(maxTime - timePassedInDeploy);
        if (timePassedInDeploy >= maxTime && multiplay_->IsTeam2DeployFinished() && phase_->CurrentGamePhase == GamePhaseType::IN_DEPLOY) {
            if (hud_) hud_->SetIngameHUDForBattle();
            TryStartBattle();
        }
    }
    if (phase_->CurrentGamePhase == GamePhaseType::FINISHED_BATTLE && !isBattleEndChecked) {
        isBattleEndChecked = true;
        StartCoroutine(ResultSequence());
    }
}

bool IngameController::TryStartBattle() {
    if (!phase_ || phase_->CurrentGamePhase != GamePhaseType::IN_DEPLOY) return false;
    UIManager* ui = world().Instance<UIManager>();
    if (CurrentBattleType() == BattleType::SANDBOX && roster_) {
        if (roster_->Team1CurrentCost() == 0) {
            if (ui) ui->ShowAlertLocalized("UI.Message.deploy_team_1", nullptr, nullptr);
            return false;
        }
        if (roster_->Team2CurrentCost() == 0) {
            if (ui) ui->ShowAlertLocalized("UI.Message.deploy_team_2", nullptr, nullptr);
            return false;
        }
    }
    if (CurrentBattleType() == BattleType::MULTIPLAYER && !(multiplay_ && multiplay_->IsTeam2DeployFinished())) return false;
    phase_->CurrentGamePhase = GamePhaseType::IN_BATTLE;
    if (SoundManager* sound = world().Instance<SoundManager>()) sound->PlayAmbientBattle();
    return true;
}

Coroutine IngameController::ResultSequence() {
    co_await WaitForSeconds(1.0f);
    DecideResult();
    Report();
}

void IngameController::DecideResult() {
    const int32_t team1 = roster_ ? roster_->Team1CurrentCost() : 0;
    const int32_t team2 = roster_ ? roster_->Team2CurrentCost() : 0;
    if (team1 > team2) {
        team1Result = BattleResultType::WIN;
        team2Result = BattleResultType::LOSE;
    } else if (team2 > team1) {
        team1Result = BattleResultType::LOSE;
        team2Result = BattleResultType::WIN;
    } else {
        team1Result = team2Result = BattleResultType::DRAW;
    }
    BattleResult result;
    result.battleType = CurrentBattleType();
    result.didWin = team1Result == BattleResultType::WIN;
    result.didDraw = team1Result == BattleResultType::DRAW;
    if (result.battleType == BattleType::CAMPAIGN && result.didWin) AdvanceCampaignProgress();
    result.battleDuration = 60.0f;
    if (inter_) inter_->LastBattleResult = result;
    isResultDecided = true;
    onResultDecided.Invoke(team1Result);
}

void IngameController::AdvanceCampaignProgress() {
    CampaignDataManager* campaigns = world().Instance<CampaignDataManager>();
    if (!campaigns || !campaignProgress) return;
    const CampaignType camp = campaigns->CurrentCamp();
    const int index = campaigns->CurrentCampaignIndex();
    CampaignProgress& p = *campaignProgress;
    if (camp == CampaignType::ALLIANCE && p.humanCampaignProgress < index)
        p.humanCampaignProgress += 1;
    else if (camp == CampaignType::HORDE && p.monsterCampaignProgress < index)
        p.monsterCampaignProgress += 1;
    else if (camp == CampaignType::TUTORIAL && p.tutorialCampaignProgress < index)
        p.tutorialCampaignProgress += 1;
}

void IngameController::SurrenderGame() {
    isBattleEndChecked = true;
    if (phase_) phase_->CurrentGamePhase = GamePhaseType::FINISHED_BATTLE;
    BattleResult result;
    result.battleType = CurrentBattleType();
    if (result.battleType == BattleType::SANDBOX) {
        team1Result = team2Result = BattleResultType::DRAW;
        result.didDraw = true;
    } else {
        team1Result = BattleResultType::LOSE;
        team2Result = BattleResultType::WIN;
    }
    result.didWin = false;
    result.battleDuration = 60.0f;
    if (inter_) inter_->LastBattleResult = result;
    isResultDecided = true;
    onResultDecided.Invoke(team1Result);
    Report();
}

void IngameController::Report() {
    if (!inter_ || !inter_->LastBattleResult) return;
    if (UIManager* ui = world().Instance<UIManager>()) ui->ShowCanvas(kLoadingCanvas);
    // Without a backend (a game run with no reporter) the result counts as reported at once.
    if (!resultReporter) {
        OnReported();
        return;
    }
    resultReporter(*inter_->LastBattleResult, [this, alive = alive_] {
        if (*alive) OnReported();
    });
}

void IngameController::OnReported() {
    if (UIManager* ui = world().Instance<UIManager>()) ui->HideCanvas(kLoadingCanvas);
    if (hud_) hud_->ShowResultPopup(team1Result);
    if (CurrentBattleType() != BattleType::MULTIPLAYER || team1Result != BattleResultType::WIN) return;
    PreferenceStore& store = PreferenceStore::Default();
    if (store.HasKey(kWinAchievement)) return;
    store.SetInt(kWinAchievement, 1);
    if (SocialPlatformManager* social = world().Instance<SocialPlatformManager>())
        social->CompleteAchievement(SocialPlatformManager::AchievemenType::WIN_1);
}

void IngameController::ShowAdditionalCostAds() {
    UIManager* ui = world().Instance<UIManager>();
    if (isAdShown) {
        if (ui) ui->ShowAlertLocalized("UI.Message.ad_only_once", [] {}, [] {});
        return;
    }
    InterstitialRewardedManager* ads = world().Instance<InterstitialRewardedManager>();
    // A request still pending elsewhere would never be answered: count it as no video available.
    if (!ads || ads->IsPending() || !AdService::Current().ProviderA().IsReady(PlacementAdProvider::kDefaultPlacement)) {
        if (ui) ui->ShowAlertLocalized("UI.Message.no_ad_avail", nullptr, nullptr);
        return;
    }
    isAdShown = true;
    if (ui) ui->ShowCanvas(kLoadingCanvas);
    if (!ads->isInited()) ads->Init();
    ads->ShowAds("cost_plus", [this, alive = alive_](AdShowResult result) {
        if (*alive) OnAdditionalCostAdsShown(result);
    });
}

void IngameController::OnAdditionalCostAdsShown(AdShowResult result) {
    if (result == AdShowResult::FINISHED) {
        if (spawn_) spawn_->AddCost(kAdditionalCost);
        if (hud_) hud_->InAtiveBonusButton();
    } else {
        Log::Info("InGameController.OnShowAdditionalCostAds: Ads was not shown.");
    }
    if (UIManager* ui = world().Instance<UIManager>()) ui->HideCanvas(kLoadingCanvas);
}
