/*
 * Relays the match's calls to the HUD's parts and moves the screen from deployment to waiting or
 * battle. A relay tests its part's pointer first, so a call for a part that is not set is dropped
 * silently. Both phase changes go through EndDeployment, and the current phase is not stored here.
 */
#include "ui/ingame/UIViewIngameHUD.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UIServices.h"
#include "ui/ingame/HudBattleResult.h"
#include "ui/ingame/HudBoardControls.h"
#include "ui/ingame/HudCostGauges.h"
#include "ui/ingame/HudDeploymentBar.h"
#include "ui/ingame/HudMatchButtons.h"
#include "ui/ingame/HudMatchStatus.h"
#include "ui/ingame/HudScene.h"

// Looks the texts up once; entries added to labels afterwards are not filled by this class, and
// null Text pointers are skipped.
void UIViewIngameHUD::Start() {
    for (const auto& [text, key] : labels)
        if (text) text->text = UIServices::Localized(key);
}

void UIViewIngameHUD::SetCostMaxValue(int teamIdx, int maxValue) {
    if (gauges) gauges->SetCostMaxValue(teamIdx, maxValue);
}

void UIViewIngameHUD::RefreshPowerGauge() {
    if (gauges) gauges->RefreshPowerGauge();
}

void UIViewIngameHUD::UpdateRemainTime(float value) {
    if (status) status->UpdateRemainTime(value);
}

void UIViewIngameHUD::SetCampTab(CampaignType currentCampaignType) {
    if (deployment) deployment->SetCampTab(currentCampaignType);
}

void UIViewIngameHUD::SetTeam2BoardClearButton(bool value) {
    if (board) HudScene::SetShown(board->team2BoardClearButton, value);
}

void UIViewIngameHUD::InAtiveBonusButton() {
    if (buttons) buttons->InAtiveBonusButton();
}

void UIViewIngameHUD::SetEnemyName() {
    if (status) status->SetEnemyName();
}

void UIViewIngameHUD::TurnOnEnemyReadyCheckMark() {
    if (status) status->TurnOnEnemyReadyCheckMark();
}

void UIViewIngameHUD::SetIngameHUDForBattle() { EndDeployment(false); }

void UIViewIngameHUD::SetIngameHUDForWaiting() { EndDeployment(true); }

// A match that waits and then fights runs this twice, so the parts' PutAway must bear repetition.
// The first pass gives the buttons false and the status true; the second swaps both, which ends
// the waiting state.
void UIViewIngameHUD::EndDeployment(bool waiting) {
    if (board) board->PutAway();
    if (deployment) deployment->PutAway();
    if (buttons) buttons->PutAway(!waiting);
    if (status) status->SetWaiting(waiting);
}

void UIViewIngameHUD::ShowResultPopup(BattleResultType team1Result) {
    if (result) result->ShowResultPopup(team1Result);
}

void UIViewIngameHUD::ShowBattleResult(BattleResultType team1Result) {
    if (result) result->ShowBattleResult(team1Result);
}

void UIViewIngameHUD::ShowRewards() {
    if (result) result->ShowRewards();
}
