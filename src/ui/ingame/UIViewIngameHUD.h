#pragma once
#include <string>
#include <utility>
#include <vector>

#include "data/CampaignType.h"
#include "match/BattleTypes.h"
#include "platform/Component.h"

class HudBattleResult;
class HudBoardControls;
class HudCostGauges;
class HudDeploymentBar;
class HudMatchButtons;
class HudMatchStatus;
class HudNoUnitsNotice;
class Text;
class UIViewTutorialHint;

// The in-game scene's screen layer, as the match drives it. Its parts, each a component of the
// HUD canvas:
//   HudDeploymentBar   camp, class and unit choice with the unit's figures; hiding the bar
//   HudBoardControls   touches, drags and dropped cards on the boards; clear buttons, spawn mode
//   HudCostGauges      both cost gauges
//   HudMatchStatus     multiplayer countdown, the opponent's name and ready mark, the wait for the
//                      opponent's recorded deployment
//   HudMatchButtons    Ready, back, the extra-cost bonus, surrender and the camera views
//   HudBattleResult    the result popup
//   HudNoUnitsNotice   the message and the pulsing Give up button of a battle neither side has a
//                      unit left in
// This class lays the parts out for each phase (deployment, waiting for the opponent, battle),
// fills their labels from the locale and passes the match's calls on to the part concerned.
class UIViewIngameHUD : public Component {
public:
    HudDeploymentBar* deployment = nullptr;
    HudBoardControls* board = nullptr;
    HudCostGauges* gauges = nullptr;
    HudMatchStatus* status = nullptr;
    HudMatchButtons* buttons = nullptr;
    HudBattleResult* result = nullptr;
    HudNoUnitsNotice* noUnits = nullptr;
    UIViewTutorialHint* tutorialHint = nullptr;  // the tutorial stages' step-by-step hints
    // Labels of the layout filled from their localisation keys when the HUD starts.
    std::vector<std::pair<Text*, std::string>> labels;

    // ---- the match's calls
    void SetCostMaxValue(int teamIdx, int maxValue);
    void RefreshPowerGauge();
    void UpdateRemainTime(float value);
    void SetCampTab(CampaignType currentCampaignType);
    void SetTeam2BoardClearButton(bool value);
    void InAtiveBonusButton();
    void SetEnemyName();
    void TurnOnEnemyReadyCheckMark();
    void SetIngameHUDForBattle();
    // The layout between Ready and the start of a multiplayer battle: the deployment controls and
    // the boards put away, the opponent's status and the waiting message shown.
    void SetIngameHUDForWaiting();
    void ShowResultPopup(BattleResultType team1Result);
    // The result the moment the battle is decided, its reward pending; then the reward once the
    // backend answered the result report (HudBattleResult).
    void ShowBattleResult(BattleResultType team1Result);
    void ShowRewards();

    void Start() override;

private:
    // The deployment controls and the boards put away; then the battle layout, or the wait for the
    // opponent's recorded deployment.
    void EndDeployment(bool waiting);
};
