#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "match/BattleRecord.h"
#include "match/BattleReplay.h"
#include "match/BattleRules.h"
#include "match/BattleTypes.h"
#include "platform/AdService.h"
#include "platform/Component.h"
#include "platform/Event.h"

class BattleController;
class CampaignController;
class CharacterListModel;
class InterSceneDataManager;
class MultiplayController;
class PhaseController;
class SandboxController;
class SpawnController;
class UIViewFadeHUD;
class UIViewIngameHUD;

// Conducts the in-game scene's one battle as the player sees it: the start report, handing the
// set-up to the controller of the battle type, the multiplayer deployment timer, starting the
// battle and committing its deployment, the result and its report with the battle's record,
// campaign progress and surrender.
// The battle itself (deployment clock, start, end, result) is the scene's BattleController.
class IngameController : public Component {
public:
    using BattleResultType = ::BattleResultType;

    BattleResultType team1Result = BattleResultType::DRAW;
    BattleResultType team2Result = BattleResultType::DRAW;
    float maxTime = BattleRules::kDeploymentSeconds;  // seconds of deployment in multiplayer
    bool isBattleEndChecked = false;
    bool isAdShown = false;
    bool isResultDecided = false;  // the result of the battle is known (team1Result, LastBattleResult)

    // Fired once the result is known, before it is reported.
    Event<BattleResultType> onResultDecided;

    // Where the match meets the backend client; all optional (headless runs have none).
    // A failed report hands over the localisation key of what the player is told (empty: nothing
    // specific, such as "UI.Message.update_required").
    using ReportFailure = std::function<void(const std::string& messageKey)>;
    // startReporter(isMultiplayerMode, onSuccess, onFailure) announces the game; the match goes on
    // in onSuccess with the seed, map and versions the backend handed out.
    std::function<void(bool, std::function<void(const BattleStartInfo&)>, ReportFailure)> startReporter;
    // resultReporter(result, record, onSuccess, onFailure) reports the battle's result and its record.
    std::function<void(const BattleResult&, const BattleRecord&, std::function<void()>, ReportFailure)> resultReporter;
    // commitReporter(record, onFailure) sends the final deployment the moment a campaign or
    // multiplayer battle starts (the record as MakeCommitRecord makes it), once per match and never
    // for a battle watched again. Its failure changes nothing for the match: the result report
    // carries the whole record.
    std::function<void(const BattleRecord&, ReportFailure)> commitReporter;
    CampaignProgress* campaignProgress = nullptr;  // advanced after a won campaign battle

    // A report the backend did not answer is sent again after 1 s, then 2 s, then 4 s of real
    // time; after that the player chooses between trying again and the main page.
    static constexpr int kQuietRetries = 3;
    static constexpr float kRetryDelaySeconds = 1.0f;
    static constexpr const char* kWinAchievement = "WIN_1";

    bool TryStartBattle();
    void SurrenderGame();
    // The once-per-match rewarded advertisement (InterstitialRewardedManager, event "cost_plus")
    // that raises team 1's cost limit by BattleRules::kExtraCostBonus when watched to the end. One attempt per match once
    // the advertising service's default placement had a video ready. Campaign battles only, and
    // only during the deployment: nothing happens in any other battle.
    void ShowAdditionalCostAds();
    // The start report succeeded: hand the set-up to the controller of the battle type.
    void OnGameStartReported();
    void OnGameStartReported(const BattleStartInfo& info);
    // Seconds of deployment so far (the battle's deployment clock).
    float TimePassedInDeploy() const;
    // The battle's record once its result is decided: what it was fought with and how it ended.
    BattleRecord MakeRecord() const;
    // The battle's record the moment it starts: what it is fought with and no outcome yet (result
    // "", frames 0, surrenderFrame -1).
    BattleRecord MakeCommitRecord() const;
    // What the backend handed out with the start (or what the game drew itself).
    const BattleStartInfo& StartInfo() const { return startInfo_; }
    // Watches the battle just fought again: the in-game scene is loaded anew and fights it from its
    // record. False when no battle was decided yet.
    bool WatchAgain();
    bool IsReplay() const { return replay_.has_value(); }
    // A recorded battle to show once the game has started (./brelvak play --replay FILE).
    static void SetStartupReplay(BattleReplay replay);
    static std::optional<BattleReplay> TakeStartupReplay();
    // The record of the last decided battle; empty before.
    const std::optional<BattleRecord>& LastRecord() const { return lastRecord_; }

    // false: the scene's owner sets the battle up itself (headless simulations); no start report.
    bool autoSetUp = true;

    void Start() override;
    void Update() override;
    void OnDestroy() override { *alive_ = false; }

private:
    void ResolveReferences();
    void OnBattleDecided(BattleResultType team1);
    void BeginReplay();
    Coroutine ReplaySetUp();
    void Archive();
    enum class ReportKind { Start, Result };
    void ReportStart();
    void Commit();
    // Tells the player once per match that the backend fights battles under other rules or content.
    void TellUpdateRequired();
    bool committed_ = false;
    bool updateRequiredTold_ = false;
    void OnReportFailed(ReportKind kind, const std::string& messageKey);
    Coroutine RetryLater(ReportKind kind, float seconds);
    int failedAttempts_ = 0;
    void AdvanceCampaignProgress();
    void Report();
    void OnReported();
    void OnAdditionalCostAdsShown(AdShowResult result);
    BattleType CurrentBattleType() const;

    PhaseController* phase_ = nullptr;
    BattleController* battle_ = nullptr;
    BattleStartInfo startInfo_;
    bool bonusGranted_ = false;
    bool surrendering_ = false;
    std::optional<BattleRecord> lastRecord_;
    std::optional<BattleReplay> replay_;  // set while a recorded battle is watched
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
