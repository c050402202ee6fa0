/*
 * Runs the multiplayer status widgets and polls for the end of the wait for the opponent. Start
 * hides the timer and the opponent's status in other battle types. SetWaiting stores the waiting
 * flag, and UpdateOpponentWait weighs it against the game phase and the deployment clock, once per
 * Update and at once when waiting starts. That check either reports the battle through
 * onBattleBegins or shows the panel with the seconds left in the opponent's log.
 */
#include "ui/ingame/HudMatchStatus.h"

#include <algorithm>
#include <cmath>

#include "app/IngameController.h"
#include "data/MultiplayLogModel.h"
#include "match/MultiplayController.h"
#include "match/PhaseController.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIServices.h"
#include "ui/ingame/HudScene.h"
#include "ui/ingame/PlayerStanding.h"

void HudMatchStatus::Start() {
    const bool multiplayer = HudScene::CurrentBattleType(world()) == BattleType::MULTIPLAYER;
    HudScene::SetShown(timer, multiplayer);
    HudScene::SetShown(enemyReadyStatus, multiplayer);
}

std::string HudMatchStatus::RemainTimeText(float value) { return std::to_string(int(std::trunc(value))); }

void HudMatchStatus::UpdateRemainTime(float value) {
    if (timerText) timerText->text = RemainTimeText(value);
}

void HudMatchStatus::SetEnemyName() {
    const MultiplayLogModel* log = HudScene::OpponentLog(world());
    // Without a log the name becomes whatever WithoutTail makes of an empty string, so text from
    // an earlier opponent does not stay.
    if (enmeyName) enmeyName->text = PlayerStanding::WithoutTail(log ? log->playerName : std::string());
}

void HudMatchStatus::TurnOnEnemyReadyCheckMark() {
    if (readyCheckMark && !readyCheckMark->gameObject()->activeSelf()) readyCheckMark->gameObject()->SetActive(true);
}

void HudMatchStatus::SetWaiting(bool value) {
    HudScene::SetShown(timer, false);
    if (!value) {
        HudScene::SetShown(enemyReadyStatus, false);
        HudScene::SetShown(waitingPanel, false);
    }
    waitingForOpponent_ = value;
    if (value) UpdateOpponentWait();
}

float HudMatchStatus::DeploymentEnd(const MultiplayLogModel& log) {
    float end = 0.0f;
    for (const DeployModel& e : log.deploymentList) {
        // The later of the two times counts: a unit added at 5 and removed at 12 gives 12, while
        // one added at 5 with deleteTime 0 gives 5.
        if (e.addTime == 0) continue;  // never placed
        end = std::max(end, std::max(e.addTime, e.deleteTime));
    }
    return end;
}

float HudMatchStatus::OpponentDeployRemaining() const {
    World& w = const_cast<World&>(world());
    MultiplayController* multiplay = w.Instance<MultiplayController>();
    // A finished team 2 wins over the log's arithmetic. Otherwise a log ending at 30 with 12.4
    // seconds passed leaves 17.6, which the panel rounds up to 18.
    if (multiplay && multiplay->IsTeam2DeployFinished()) return 0.0f;
    const MultiplayLogModel* log = HudScene::OpponentLog(w);
    IngameController* ingame = w.Instance<IngameController>();
    const float passed = ingame ? ingame->TimePassedInDeploy() : 0.0f;
    return log ? std::max(0.0f, DeploymentEnd(*log) - passed) : 0.0f;
}

void HudMatchStatus::Update() { UpdateOpponentWait(); }

void HudMatchStatus::UpdateOpponentWait() {
    if (HudScene::CurrentBattleType(world()) != BattleType::MULTIPLAYER) return;
    PhaseController* phase = world().Instance<PhaseController>();
    const bool deploying = phase && phase->CurrentGamePhase == GamePhaseType::IN_DEPLOY;
    // The flag is not cleared here, so the callback has to lead to SetWaiting(false); until then
    // this branch runs again on the next Update. SetWaiting(true) can also reach it directly when
    // the phase has already changed.
    if (waitingForOpponent_ && !deploying) {
        if (onBattleBegins) onBattleBegins();
        return;
    }
    // Also when the deployment time ran out before the opponent's replay did.
    MultiplayController* multiplay = world().Instance<MultiplayController>();
    IngameController* ingame = world().Instance<IngameController>();
    const bool opponentDone = multiplay && multiplay->IsTeam2DeployFinished();
    const bool timeUp = ingame && ingame->TimePassedInDeploy() >= ingame->maxTime;
    const bool show = deploying && (waitingForOpponent_ || (timeUp && !opponentDone));
    HudScene::SetShown(waitingPanel, show);
    if (show && waitingText)
        waitingText->text = UIServices::LocalizedFormat("UI.Ingame.WaitingForOpponent",
                                                        {std::to_string(int(std::ceil(OpponentDeployRemaining())))});
}
