#pragma once
#include <functional>
#include <memory>
#include <string>

#include "match/BattleTypes.h"
#include "platform/AdService.h"
#include "platform/Component.h"
#include "platform/Event.h"

// The backend client's cached campaign progress: per campaign the 0-based index of the last
// cleared battle, -1 when none is cleared.
struct CampaignProgress {
    int tutorialCampaignProgress = -1;
    int humanCampaignProgress = -1;
    int monsterCampaignProgress = -1;
};

class CampaignController;
class CharacterListModel;
class InterSceneDataManager;
class MultiplayController;
class PhaseController;
class SandboxController;
class SpawnController;
class UIViewFadeHUD;
class UIViewIngameHUD;

// Conducts the in-game scene's one battle: the start, the deployment timer, the battle start,
// noticing the end, deciding the result from the surviving costs, campaign progress and surrender.
class IngameController : public Component {
public:
    using BattleResultType = ::BattleResultType;

    BattleResultType team1Result = BattleResultType::DRAW;
    BattleResultType team2Result = BattleResultType::DRAW;
    float maxTime = 55.0f;  // seconds of deployment in multiplayer
    float timePassedInDeploy = 0;
    bool isBattleEndChecked = false;
    bool isAdShown = false;
    bool isResultDecided = false;  // the result of the battle is known (team1Result, LastBattleResult)

    // Fired once the result is known, before it is reported.
    Event<BattleResultType> onResultDecided;

    // Where the match meets the backend client; all optional (headless runs have none).
    // startReporter(isMultiplayerMode, onSuccess) announces the game; the match goes on in onSuccess.
    std::function<void(bool, std::function<void()>)> startReporter;
    // resultReporter(result, onSuccess) reports the battle's result.
    std::function<void(const BattleResult&, std::function<void()>)> resultReporter;
    CampaignProgress* campaignProgress = nullptr;  // advanced after a won campaign battle

    static constexpr int kAdditionalCost = 30;
    static constexpr const char* kWinAchievement = "WIN_1";

    bool TryStartBattle();
    void SurrenderGame();
    // The once-per-match rewarded advertisement (InterstitialRewardedManager, event "cost_plus")
    // that raises team 1's cost limit by 30 when watched to the end. One attempt per match once
    // the advertising service's default placement had a video ready.
    void ShowAdditionalCostAds();
    // The start report succeeded: hand the set-up to the controller of the battle type.
    void OnGameStartReported();

    // false: the scene's owner sets the battle up itself (headless simulations); no start report.
    bool autoSetUp = true;

    void Start() override;
    void Update() override;
    void OnDestroy() override { *alive_ = false; }

private:
    void ResolveReferences();
    Coroutine ResultSequence();
    void DecideResult();
    void AdvanceCampaignProgress();
    void Report();
    void OnReported();
    void OnAdditionalCostAdsShown(AdShowResult result);
    BattleType CurrentBattleType() const;

    PhaseController* phase_ = nullptr;
    SpawnController* spawn_ = nullptr;
    CampaignController* campaign_ = nullptr;
    SandboxController* sandbox_ = nullptr;
    MultiplayController* multiplay_ = nullptr;
    CharacterListModel* roster_ = nullptr;
    InterSceneDataManager* inter_ = nullptr;
    UIViewFadeHUD* fade_ = nullptr;
    UIViewIngameHUD* hud_ = nullptr;
    // Answers of the backend and the advertising service that arrive after the scene ended are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
