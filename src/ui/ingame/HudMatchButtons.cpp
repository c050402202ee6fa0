#include "ui/ingame/HudMatchButtons.h"

#include "app/IngameController.h"
#include "match/PhaseController.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIPopupAlert.h"
#include "ui/UIServices.h"
#include "ui/camera/CameraPosition.h"
#include "ui/ingame/HudScene.h"
#include "ui/ingame/IngameExit.h"

void HudMatchButtons::ShowBattle() {
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (onBattle) onBattle();
}

void HudMatchButtons::OnStartButtonClick() {
    IngameController* ingame = world().Instance<IngameController>();
    if (!ingame) return;
    if (HudScene::CurrentBattleType(world()) == BattleType::MULTIPLAYER) {
        if (onWaiting) onWaiting();
        // The flag keeps repeated presses from running several retry loops at once.
        if (!startRetrying_) StartCoroutine(StartRetry());
        return;
    }
    if (ingame->TryStartBattle()) ShowBattle();
}

Coroutine HudMatchButtons::StartRetry() {
    startRetrying_ = true;
    PhaseController* phase = world().Instance<PhaseController>();
    while (true) {
        // The wait comes first, so the first attempt is made half a second after the press.
        co_await WaitForSeconds(kStartRetrySeconds);
        IngameController* ingame = world().Instance<IngameController>();
        // Tried before the phase check: a successful start may itself end IN_DEPLOY, and the loop
        // would then stop without showing the battle layout.
        if (ingame && ingame->TryStartBattle()) {
            ShowBattle();
            break;
        }
        // Started meanwhile by the deployment timer: nothing left to retry.
        if (phase && phase->CurrentGamePhase != GamePhaseType::IN_DEPLOY) break;
    }
    startRetrying_ = false;
}

void HudMatchButtons::OnBonusButtonClick() {
    if (IngameController* ingame = world().Instance<IngameController>()) ingame->ShowAdditionalCostAds();
}

void HudMatchButtons::OnBackButtonClick() {
    if (!IsRated()) {
        IngameExit::LoadOutGame(world());
        return;
    }
    AskFirst(kLeaveRatedKey, "UI.Ingame.Exit", [this] {
        // The battle may have started by itself while the question was open.
        PhaseController* phase = world().Instance<PhaseController>();
        if (phase && phase->CurrentGamePhase == GamePhaseType::IN_DEPLOY) IngameExit::LoadOutGame(world());
    });
}

bool HudMatchButtons::IsRated() {
    IngameController* ingame = world().Instance<IngameController>();
    return ingame && HudScene::CurrentBattleType(world()) == BattleType::MULTIPLAYER && !ingame->IsReplay();
}

bool HudMatchButtons::MayGiveUp() {
    // Only a running battle can be given up; once it has ended its result is being reported.
    IngameController* ingame = world().Instance<IngameController>();
    PhaseController* phase = world().Instance<PhaseController>();
    return ingame && phase && phase->CurrentGamePhase == GamePhaseType::IN_BATTLE && !ingame->isBattleEndChecked;
}

void HudMatchButtons::OnSurrenderButtonClick() {
    if (!MayGiveUp()) return;
    // A rated battle lost by giving up is asked about first; a battle watched again is not rated.
    if (!IsRated()) {
        world().Instance<IngameController>()->SurrenderGame();
        return;
    }
    AskFirst(kGiveUpRatedKey, "UI.Ingame.GiveUp", [this] {
        // The battle may have ended by itself while the question was open.
        if (MayGiveUp()) world().Instance<IngameController>()->SurrenderGame();
    });
}

void HudMatchButtons::AskFirst(const char* questionKey, const char* acceptKey, std::function<void()> accepted) {
    UIManager* ui = world().Instance<UIManager>();
    if (!ui || asking_) return;
    // The alert lives on this scene's popup canvas: it goes with the HUD, never after it.
    UIPopupAlert* alert = ui->ShowAlertLocalized(
        questionKey,
        [this, accepted = std::move(accepted)] {
            asking_ = false;
            accepted();
        },
        [this] { asking_ = false; });
    if (!alert) return;
    asking_ = true;
    alert->OnDismissAction = [this] { asking_ = false; };
    const std::pair<Button*, const char*> labels[] = {{alert->acceptButton, acceptKey}, {alert->cancelButton, "UI.Common.Cancel"}};
    for (const auto& [button, key] : labels)
        if (Text* label = button ? button->gameObject()->GetComponentInChildren<Text>() : nullptr) label->text = UIServices::Localized(key);
}

void HudMatchButtons::OnCameraViewButtonClick(int idx) {
    if (CameraPosition* camera = world().Instance<CameraPosition>()) camera->SetCameraView(idx);
}

void HudMatchButtons::InAtiveBonusButton() { HudScene::SetShown(bonusCostButton, false); }

void HudMatchButtons::PutAway(bool battle) {
    HudScene::SetShown(startButton, false);
    HudScene::SetShown(backButton, false);
    HudScene::SetShown(bonusCostButton, false);
    // Outside battle the camera views and the surrender button are left as they were, not hidden.
    if (!battle) return;
    HudScene::SetShown(cameraView, true);
    HudScene::SetShown(surrenderButton, true);
}
