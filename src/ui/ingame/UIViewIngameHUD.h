#pragma once
#include <array>
#include <functional>
#include <optional>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/Camp.h"
#include "data/CampaignType.h"
#include "match/BattleTypes.h"
#include "platform/Component.h"
#include "ui/ingame/PlayerStanding.h"

class Button;
class ButtonInfoCampSelect;
class ButtonInfoUnitClassTab;
class ButtonInfoUnitGroup;
class ButtonInfoUnitSelect;
class CameraPosition;
class CharacterListModel;
class GameObject;
class Image;
class IngameController;
struct MultiplayLogModel;
class Slider;
class SpawnController;
class Text;
class TileInfo;
class UIPopupBattleResult;
class UIUnitStatMenu;
class UIViewIngameJoystick;
class UIViewTutorialHint;

// The in-game scene's screen layer. During deployment: camp, class and unit choice with the unit's
// figures, touches and drags across board tiles that place and remove units through
// SpawnController, the spawn mode, the clear buttons, both cost gauges, start, back and the
// extra-cost bonus; in multiplayer the countdown, the opponent's name and ready mark. During the
// battle: the camera views and surrender. At the end: the result popup.
//
// The HUD never changes the boards itself. A press acts on each tile at most once: dragging
// places the selected unit on every free tile passed, or removes the units passed over, without
// undoing on the way back what the same press did. A press that begins on a free tile only fills:
// the units it passes over stay. A unit card dragged from the bar and released over a free tile
// chooses that unit and places it there.
//
// A class tab is open from the start (melee), and a camp change opens the same class in the new
// camp, so that the cards of a camp always show. In multiplayer, from Ready until the battle
// begins, a message tells how long the opponent's recorded deployment still runs.
class UIViewIngameHUD : public Component {
public:
    static constexpr int kTileLayerTeam1 = 9;
    static constexpr int kTileLayerTeam2 = 10;
    static constexpr float kTouchDistance = 100.0f;    // world units of the touch ray
    static constexpr float kStartRetrySeconds = 0.5f;  // multiplayer start attempts

    // ---- widgets and scene objects
    GameObject* topPanel = nullptr;    // the deployment bar: hidden by the hide button
    GameObject* boardTools = nullptr;  // clear and placement-mode buttons: kept while the bar is hidden
    std::array<ButtonInfoCampSelect*, 3> campSelectButtonInfoList{};  // by Camp
    std::array<GameObject*, 3> unitGroupParent{};                    // by Camp
    std::array<ButtonInfoUnitGroup*, 4> allianceUnitGroup{};         // by unit class
    std::array<ButtonInfoUnitGroup*, 4> hordeUnitGroup{};
    std::array<ButtonInfoUnitGroup*, 4> epicUnitGroup{};
    std::array<ButtonInfoUnitClassTab*, 4> classTabButtonList{};     // by unit class
    Button* team1BoardClearButton = nullptr;
    Button* team2BoardClearButton = nullptr;
    Button* spawnModeSelcetButton = nullptr;
    Text* spawnModeText = nullptr;  // the spawn-mode button's label
    Button* showTopBarButton = nullptr;
    Button* hideTopBarButton = nullptr;
    Button* startButton = nullptr;
    Button* bonusCostButton = nullptr;
    Button* backButton = nullptr;
    Button* surrenderButton = nullptr;
    Text* team1CostText = nullptr;
    Text* team2CostText = nullptr;
    Slider* team1CostSlider = nullptr;
    Slider* team2CostSlider = nullptr;
    UIUnitStatMenu* uiUnitStatMenu = nullptr;
    GameObject* timer = nullptr;
    Text* timerText = nullptr;
    Text* enmeyName = nullptr;
    GameObject* enemyReadyStatus = nullptr;
    Image* readyCheckMark = nullptr;
    GameObject* cameraView = nullptr;
    Text* allianceText = nullptr;
    Text* hordeText = nullptr;
    Text* epicText = nullptr;
    Text* meleeText = nullptr;
    Text* rangedText = nullptr;
    Text* mountedText = nullptr;
    Text* specialText = nullptr;
    Text* exitText = nullptr;
    Text* readyText = nullptr;
    Text* surrenderText = nullptr;
    // Further labels of the layout, filled from their localisation keys when the HUD starts.
    std::vector<std::pair<Text*, std::string>> extraLabels;
    UIPopupBattleResult* resultPopup = nullptr;
    UIViewIngameJoystick* joystick = nullptr;  // presses on it never reach the board
    GameObject* waitingPanel = nullptr;  // multiplayer: the opponent's deployment still runs
    Text* waitingText = nullptr;
    Image* dragGhost = nullptr;  // the dragged card's picture, just above the pointer
    UIViewTutorialHint* tutorialHint = nullptr;  // the tutorial stages' step-by-step hints

    // ---- state
    ButtonInfoCampSelect* lastAtiveCampButton = nullptr;
    ButtonInfoUnitClassTab* lastSelectClassTapButton = nullptr;
    ButtonInfoUnitSelect* lastSelectUnitButton = nullptr;
    ButtonInfoUnitGroup* lastAtiveAllianceUnitGroup = nullptr;
    ButtonInfoUnitGroup* lastAtiveHordeUnitGroup = nullptr;
    ButtonInfoUnitGroup* lastAtiveEpicUnitGroup = nullptr;
    int beforeCoin = 0;
    int beforeElo = 0;
    bool isDragging = false;
    std::set<std::pair<int, int>> currentInteractingTeam1Tile;  // (x, y) acted on in this press
    std::set<std::pair<int, int>> currentInteractingTeam2Tile;
    // How the current press treats tiles: unset until it acts on its first tile; true when that
    // tile was free (the press then only places), false when it held a unit.
    std::optional<bool> pressFillsOnly;

    // The player's standing; unset: the backend client's (ServerNetworkManager), else the defaults.
    std::function<PlayerStanding()> playerStandingSource;

    // ---- operations of the match
    void SetCostMaxValue(int teamIdx, int maxValue);
    void RefreshPowerGauge();
    void UpdateRemainTime(float value);
    void SetCampTab(CampaignType currentCampaignType);
    void SetTeam2BoardClearButton(bool value);
    void InAtiveBonusButton();
    void SetEnemyName();
    void TurnOnEnemyReadyCheckMark();
    void SetIngameHUDForBattle();
    void ShowResultPopup(BattleResultType team1Result);

    // ---- button handlers
    void OnCampButtonClick(ButtonInfoCampSelect* clicked);
    void OnClassTapButtonClick(ButtonInfoUnitClassTab* clicked);
    void OnUnitButtonClick(ButtonInfoUnitSelect* clicked);
    void OnSpwanModeButtonClick();
    void OnTeam1BoardClearClick();
    void OnTeam2BoardClearClick();
    void OnHideTopBarButtonClick();
    void OnShowTopBarButtonClick();
    void OnStartButtonClick();
    void OnBonusButtonClick();
    void OnBackButtonClick();
    void OnSurrenderButtonClick();
    void OnCameraViewButtonClick(int idx);

    // A touch or click at a screen point (pixels, origin bottom left) on the battlefield.
    void SpwanUnit(glm::vec2 pos);
    // A unit card dragged off the bar: its picture follows the pointer (screen pixels).
    void OnUnitCardDrag(ButtonInfoUnitSelect* card, glm::vec2 pos);
    // The dragged card was released: at the next frame, over a free tile of a board and not over the
    // interface, its unit is chosen and placed there.
    void OnUnitCardDrop(ButtonInfoUnitSelect* card);
    // The layout between Ready and the start of a multiplayer battle: the deployment controls and
    // the boards put away, the opponent's status and the waiting message shown.
    void SetIngameHUDForWaiting();
    bool IsWaitingForOpponent() const { return waitingForOpponent_; }
    // Seconds of deployment time until the opponent's recorded deployment has been replayed.
    float OpponentDeployRemaining() const;
    // The deployment time of a play log's last step (a placement or a removal); 0 for an empty log.
    static float DeploymentEnd(const MultiplayLogModel& log);

    // The unit groups of a camp, by unit class.
    std::array<ButtonInfoUnitGroup*, 4>& UnitGroupsOf(Camp camp);
    ButtonInfoUnitGroup*& LastActiveGroupOf(Camp camp);
    // Text of a cost gauge: "120 / 1300".
    static std::string GaugeText(int currentCost, int costLimit);
    // The countdown: the remaining seconds truncated toward zero.
    static std::string RemainTimeText(float value);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ResolveReferences();
    BattleType CurrentBattleType() const;
    PlayerStanding Standing() const;
    // The opponent's play log with name and rank: the multiplayer replay's, else the backend client's.
    const MultiplayLogModel* OpponentLog() const;
    void FillLabels();
    void WriteGauge(int teamIdx);
    void HandleTouches();
    void HandleMouse();
    void HandleTouchPoint(glm::vec2 pos);
    bool IsPointerOverUI(glm::vec2 pos) const;
    void ForgetTouchedTiles();
    void SelectCampButton(ButtonInfoCampSelect* button);
    void ShowStatPanel(bool value);
    Coroutine StartRetry();
    void PreselectClassTab();
    void UpdateOpponentWait();
    void HandleCardDrop();
    // The tile under a screen point and its board (1 or 2); null off the boards.
    TileInfo* TileAt(glm::vec2 pos, int& board) const;
    void FillResultSides(BattleResultType team1Result, const PlayerStanding& standing);

    IngameController* ingame_ = nullptr;
    SpawnController* spawn_ = nullptr;
    CharacterListModel* roster_ = nullptr;
    int refreshSubscription_ = 0;
    int limitSubscription_ = 0;
    bool startRetrying_ = false;
    bool waitingForOpponent_ = false;
    ButtonInfoUnitSelect* droppedCard_ = nullptr;  // released at the last frame, placed at the next
    glm::vec2 dropPoint_{0.0f};                    // screen point of its release
    bool dropOverUI_ = false;
    bool dragOverUI_ = false;                      // the dragged card is over the interface
    ButtonInfoUnitClassTab* chosenClassTab_ = nullptr;  // kept across camp changes
};
