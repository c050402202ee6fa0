/*
 * Passes the match buttons' presses to IngameController, IngameExit and CameraPosition, and
 * switches which buttons show. Start has two routes: a single attempt, or in multiplayer the
 * waiting layout and a coroutine that keeps trying. The layouts themselves are reached through the
 * onWaiting and onBattle callbacks.
 */
#include "ui/ingame/HudMatchButtons.h"

#include "app/IngameController.h"
#include "match/PhaseController.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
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

void HudMatchButtons::OnBackButtonClick() { IngameExit::LoadOutGame(world()); }

void HudMatchButtons::OnSurrenderButtonClick() {
    // Only a running battle can be given up; once it has ended its result is being reported.
    IngameController* ingame = world().Instance<IngameController>();
    PhaseController* phase = world().Instance<PhaseController>();
    if (!ingame || !phase || phase->CurrentGamePhase != GamePhaseType::IN_BATTLE || ingame->isBattleEndChecked) return;
    ingame->SurrenderGame();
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
