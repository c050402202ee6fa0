/*
 * Runs one battle scene from set-up to reported result. Start either takes a waiting replay or
 * reports the start to the backend, and both ways meet in OnGameStartReported, which fixes seed,
 * map and opponent before it initialises the controller of the battle type. TryStartBattle commits
 * the deployment, and the battle controller's result event leads to OnBattleDecided, which
 * records, archives, shows and reports the outcome. Reporter and video answers may arrive late, so
 * their callbacks carry a copy of alive_ and test it before touching this object. A replay shares
 * this path but skips commit, progress, archive and report.
 */
#include "app/IngameController.h"

#include "app/BattleArchive.h"
#include "app/IngameScene.h"
#include "app/InterstitialRewardedManager.h"
#include "app/SceneChangeManager.h"
#include "app/SoundManager.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/CampaignDataManager.h"
#include "data/FlagDataManager.h"
#include "match/BattleController.h"
#include "match/BattleRules.h"
#include "match/CampaignController.h"
#include "match/CharacterListModel.h"
#include "match/InterSceneDataManager.h"
#include "match/MultiplayController.h"
#include "match/PhaseController.h"
#include "match/SandboxController.h"
#include "match/SimVersion.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIPopupAlert.h"
#include "ui/UIViewFadeHUD.h"
#include "ui/ingame/IngameExit.h"
#include "ui/ingame/UIViewIngameHUD.h"
#include "units/UnitTemplate.h"

namespace {
// Covers the screen while the start report or the bonus video is awaited; the code that ends such
// a wait has to hide it again.
constexpr const char* kLoadingCanvas = "Loading Canvas";
}

// Fills the cached pointers once, from Start. Later code tests them before use, so a scene that
// lacks one of these objects skips that part.
void IngameController::ResolveReferences() {
    phase_ = world().Instance<PhaseController>();
    battle_ = world().Instance<BattleController>();
    spawn_ = world().Instance<SpawnController>();
    campaign_ = world().Instance<CampaignController>();
    sandbox_ = world().Instance<SandboxController>();
    multiplay_ = world().Instance<MultiplayController>();
    roster_ = world().Instance<CharacterListModel>();
    inter_ = world().Instance<InterSceneDataManager>();
    fade_ = world().FindObjectOfType<UIViewFadeHUD>();
    hud_ = world().FindObjectOfType<UIViewIngameHUD>();
}

// Without inter-scene data the battle counts as a sandbox one, the type that is neither committed
// nor told about an outdated version.
BattleType IngameController::CurrentBattleType() const { return inter_ ? inter_->CurrentBattleType : BattleType::SANDBOX; }

float IngameController::TimePassedInDeploy() const { return battle_ ? battle_->timePassedInDeploy : 0.0f; }

// Subscribes to the result before anything can start the battle, then picks one of three ways: a
// waiting replay, a start reported to the backend, or an immediate start when no reporter is set.
void IngameController::Start() {
    ResolveReferences();
    if (battle_) {
        battle_->onResultDecided.Subscribe([this, alive = alive_](BattleResultType team1) {
            if (*alive) OnBattleDecided(team1);
        });
        // Until the backend says otherwise, the game draws the battle's seed itself.
        battle_->battleSeed = uint64_t(Random::NextUInt() & 0x7fffffffu);
    }
    // With autoSetUp off, the references and the result subscription are still in place, but the
    // caller has to drive the rest.
    if (!autoSetUp) return;
    if (SoundManager* sound = world().Instance<SoundManager>()) sound->PlayBGMforBattle();
    if (inter_ && inter_->pendingReplay) {
        BeginReplay();
        return;
    }
    UIManager* ui = world().Instance<UIManager>();
    if (ui) ui->ShowCanvas(kLoadingCanvas);
    if (startReporter) {
        // The deployment is not on screen until the backend answered: its time does not run yet.
        if (battle_) battle_->HoldDeployClock();
        ReportStart();
        return;
    }
    OnGameStartReported();
}

// Also the retry entry point: RetryLater and the network alert call it again, so it shows the
// loading canvas itself instead of relying on Start.
void IngameController::ReportStart() {
    UIManager* ui = world().Instance<UIManager>();
    if (ui) ui->ShowCanvas(kLoadingCanvas);
    startReporter(
        CurrentBattleType() == BattleType::MULTIPLAYER,
        [this, alive = alive_](const BattleStartInfo& info) {
            if (*alive) {
                // A success clears the count, so that a later failing result report gets its full
                // number of quiet retries.
                failedAttempts_ = 0;
                OnGameStartReported(info);
            }
        },
        [this, alive = alive_](const std::string& messageKey) {
            if (*alive) OnReportFailed(ReportKind::Start, messageKey);
        });
}

// The start without a backend: a default BattleStartInfo goes through the same steps as an
// answered report.
void IngameController::OnGameStartReported() { OnGameStartReported(BattleStartInfo{}); }

// ---------------------------------------------------------------- watching a recorded battle

void IngameController::BeginReplay() {
    replay_ = std::move(*inter_->pendingReplay);
    // A moved-from optional still holds a value. Without this reset the next Start that looks at
    // pendingReplay would begin a replay again.
    inter_->pendingReplay.reset();
    const BattleRecord& record = replay_->record;
    // The type, camp and index must be set before OnGameStartReported below, which chooses the
    // controller to initialise by the battle type.
    inter_->CurrentBattleType = record.battleType;
    if (record.battleType == BattleType::CAMPAIGN) {
        inter_->campaignType = CampaignType(record.campaignType);
        inter_->currentCampaignIdx = record.campaignIdx;
        if (CampaignDataManager* campaigns = world().Instance<CampaignDataManager>()) {
            campaigns->SetCurrentCamp(CampaignType(record.campaignType));
            campaigns->SetCurrentCampaignIndex(record.campaignIdx);
        }
    }
    if (multiplay_) {
        // A plain pointer into replay_, so replay_ must stay unchanged for as long as multiplay_
        // uses the log.
        multiplay_->opponentLog = replay_->opponent ? &*replay_->opponent : nullptr;
        multiplay_->instantReplay = true;  // the opponent stands at once: only the end of a deployment matters
    }
    if (battle_) battle_->surrenderAtFrame = record.surrenderFrame;
    BattleStartInfo info;
    info.seed = record.seed;
    info.map = record.map;
    OnGameStartReported(info);
    // Placing the units is left to a coroutine, because the controller initialised just above may
    // need several frames to finish its set-up.
    StartCoroutine(ReplaySetUp());
}

// Waits for the battle type's own set-up, places the recorded units again and starts the battle
// directly, without the player's deployment.
Coroutine IngameController::ReplaySetUp() {
    // The opponent's set-up of the battle type finishes first: the map, the boards and team 2.
    const BattleType type = CurrentBattleType();
    // An upper bound on the wait: after 600 frames the replay goes on anyway, and units that then
    // find no tile are logged rather than blocking the scene.
    for (int frames = 0; frames < 600; ++frames) {
        if (type == BattleType::CAMPAIGN && campaign_ && campaign_->IsSetUp()) break;
        if (type == BattleType::MULTIPLAYER && multiplay_ && multiplay_->IsTeam2DeployFinished()) break;
        // Sandbox has no readiness test here, so it gets a fixed wait: the passes with frames 0
        // and 1 each yield a frame, and the pass with 2 leaves the loop.
        if (type == BattleType::SANDBOX && frames >= 2) break;
        co_await NextFrame();
    }
    const BattleRecord& record = replay_->record;
    auto place = [&](const std::vector<DeployModel>& entries, int team, TileMaker* board) {
        for (const DeployModel& e : entries) {
            // A non-zero deleteTime marks a unit taken off the board again during the deployment;
            // placing it would add a unit that did not fight.
            if (e.deleteTime != 0) continue;
            // A missing board gives a null tile, which ends in the error below, as an unknown
            // template or a refused placement does. The remaining entries are still tried.
            TileInfo* tile = board ? board->TileInfoAt(e.x, e.y) : nullptr;
            auto unitTemplate = UnitTemplate::Find(e.characterId);
            if (!tile || !unitTemplate || !spawn_ || !spawn_->PlaceUnit(tile, *unitTemplate, e.level, team, board))
                Log::Error("IngameController.Replay: " + e.characterId + " cannot be placed again");
        }
    };
    if (spawn_) {
        place(record.deploymentList, 1, spawn_->Team1Board());
        // Only a sandbox record supplies team 2 here; in the other types the campaign or
        // multiplayer controller sets up the opponent, and placing it here would double it.
        if (type == BattleType::SANDBOX) place(record.team2DeploymentList, 2, spawn_->Team2Board());
    }
    if (hud_) hud_->SetIngameHUDForBattle();
    // Calls the battle controller directly, past this class's TryStartBattle, so neither its
    // refusal alerts nor Commit come into play.
    if (battle_) battle_->StartBattleNow();
    if (SoundManager* sound = world().Instance<SoundManager>()) sound->PlayAmbientBattle();
}

namespace {
// Holds the replay given on the command line until a scene takes it. The function-local static is
// built on first use, so it does not depend on the initialisation order of other files.
std::optional<BattleReplay>& StartupReplay() {
    static std::optional<BattleReplay> replay;
    return replay;
}
}  // namespace

void IngameController::SetStartupReplay(BattleReplay replay) { StartupReplay() = std::move(replay); }

// Hands the replay out once: the explicit reset empties the moved-from optional, so a second call
// returns nothing.
std::optional<BattleReplay> IngameController::TakeStartupReplay() {
    std::optional<BattleReplay> taken = std::move(StartupReplay());
    StartupReplay().reset();
    return taken;
}

// Puts the last battle into pendingReplay and reloads the scene, whose Start then finds it.
// Returns false before a result is decided, since lastRecord_ is first set in OnBattleDecided.
bool IngameController::WatchAgain() {
    if (!lastRecord_) return false;
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    if (!inter) return false;
    BattleReplay again;
    again.record = *lastRecord_;
    // The opponent's log is copied by value, because the pointer in multiplay_ may refer to data
    // owned by this controller's replay_. When a replay is watched again, its own opponent is
    // passed on.
    if (replay_)
        again.opponent = replay_->opponent;
    else if (multiplay_ && multiplay_->opponentLog)
        again.opponent = *multiplay_->opponentLog;
    inter->pendingReplay = std::move(again);
    if (SceneChangeManager* scenes = world().Instance<SceneChangeManager>())
        scenes->ReloadInGame();
    else
        world().LoadScene(IngameScene::kName);
    return true;
}

// Applies the start's answer in a fixed order: seed, map and opponent first, then the screen and
// the deployment clock, and last the Init of the battle type, which therefore runs with those
// values in place.
void IngameController::OnGameStartReported(const BattleStartInfo& info) {
    startInfo_ = info;
    // A negative seed means that none was given. With 42 the battle takes 42; with -1 and a
    // locally drawn 7 the battle keeps 7, and the next line copies 7 into startInfo_, so both
    // agree either way.
    if (startInfo_.seed >= 0 && battle_) battle_->battleSeed = uint64_t(startInfo_.seed);
    if (startInfo_.seed < 0 && battle_) startInfo_.seed = int64_t(battle_->battleSeed);
    // A number outside 1 to 3 leaves the controllers' own map numbers as they are. Campaign
    // battles are not handled here; their record asks campaign_ for its map.
    if (startInfo_.map >= 1 && startInfo_.map <= 3) {
        if (sandbox_) sandbox_->mapNumber = startInfo_.map;
        if (multiplay_) multiplay_->mapNumber = startInfo_.map;
    }
    // The opponent the backend handed out with the start.
    if (ServerNetworkManager* backend = world().Instance<ServerNetworkManager>()) {
        // A log already set, such as the one from a replay, wins over the backend's. The pointer
        // refers to the backend manager's own storage, which must outlive its use.
        if (multiplay_ && !multiplay_->opponentLog && backend->enemyMultiplayLog) multiplay_->opponentLog = &*backend->enemyMultiplayLog;
        if (FlagDataManager* flags = world().Instance<FlagDataManager>()) flags->opponentFlagIdx = backend->enemyFlagId;
    }
    UIManager* ui = world().Instance<UIManager>();
    if (ui) ui->HideCanvas(kLoadingCanvas);
    if (fade_) fade_->FadeIn();
    // The deployment shows from this step on, the opponent's with it: its whole time is left.
    if (battle_) battle_->ReleaseDeployClock();
    // A server of other battle rules or content would refuse this battle's report: say so now.
    const bool outdated = (!info.simVersion.empty() && info.simVersion != SimVersion::Current()) ||
                          (!info.contentHash.empty() && info.contentHash != SimVersion::ContentHash());
    // This only warns: the battle is set up and can be played all the same.
    if (outdated && CurrentBattleType() != BattleType::SANDBOX) TellUpdateRequired();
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
    const float timePassedInDeploy = TimePassedInDeploy();
    if (CurrentBattleType() == BattleType::MULTIPLAYER && multiplay_) {
        if (hud_ && multiplay_->IsTeam2DeployFinished()) hud_->TurnOnEnemyReadyCheckMark();
        // The value falls below zero when the opponent's deployment lasts longer than maxTime: at
        // 65 seconds with a maxTime of 60 the HUD is given -5.
        if (hud_) hud_->UpdateRemainTime(maxTime - timePassedInDeploy);
        // Time alone does not start the battle: the opponent's deployment must be finished too.
        // The phase test stops further attempts once the battle has begun.
        if (timePassedInDeploy >= maxTime && multiplay_->IsTeam2DeployFinished() && phase_->CurrentGamePhase == GamePhaseType::IN_DEPLOY) {
            if (hud_) hud_->SetIngameHUDForBattle();
            TryStartBattle();
        }
    }
    if (phase_->CurrentGamePhase == GamePhaseType::FINISHED_BATTLE) isBattleEndChecked = true;
}

// Returns true only if the battle really began. A refusal leaves the deployment open, with an
// alert where a team is empty.
bool IngameController::TryStartBattle() {
    if (!phase_ || !battle_ || phase_->CurrentGamePhase != GamePhaseType::IN_DEPLOY) return false;
    UIManager* ui = world().Instance<UIManager>();
    switch (battle_->TryStartBattle()) {
        case BattleStartRefusal::None: break;
        case BattleStartRefusal::Team1Empty:
            if (ui) ui->ShowAlertLocalized("UI.Message.deploy_team_1", nullptr, nullptr);
            return false;
        case BattleStartRefusal::Team2Empty:
            if (ui) ui->ShowAlertLocalized("UI.Message.deploy_team_2", nullptr, nullptr);
            return false;
        default: return false;
    }
    if (SoundManager* sound = world().Instance<SoundManager>()) sound->PlayAmbientBattle();
    // Comes after the battle controller accepted the start, so a refused deployment is never
    // committed.
    Commit();
    return true;
}

// Sends the deployment to the backend before the outcome is known; its record still has no result,
// zero frames and a surrender frame of -1.
void IngameController::Commit() {
    const BattleType type = CurrentBattleType();
    if (committed_ || replay_ || !commitReporter || type == BattleType::SANDBOX) return;
    // Set before the call, so the deployment is sent at most once even if the reporter fails or
    // answers at once.
    committed_ = true;
    commitReporter(MakeCommitRecord(), [this, alive = alive_](const std::string& messageKey) {
        // The result report carries the battle all the same; only a game of other rules is told.
        if (*alive && messageKey == ServerNetworkManager::kUpdateRequired) TellUpdateRequired();
    });
}

void IngameController::TellUpdateRequired() {
    // Both the start's version check and a refused commit can lead here; the flag keeps it to one
    // alert per controller.
    if (updateRequiredTold_) return;
    updateRequiredTold_ = true;
    if (UIManager* ui = world().Instance<UIManager>()) ui->ShowAlertLocalized(ServerNetworkManager::kUpdateRequired, nullptr, nullptr);
}

void IngameController::OnBattleDecided(BattleResultType team1) {
    isBattleEndChecked = true;
    // Must be set before MakeRecord below, which writes team1Result into the record.
    team1Result = team1;
    team2Result = battle_ ? battle_->Team2Result() : BattleResultType::DRAW;
    if (replay_) {
        // A battle watched again changes nothing: no result, no progress, no report.
        lastRecord_ = replay_->record;
        isResultDecided = true;
        onResultDecided.Invoke(team1Result);
        if (hud_) hud_->ShowResultPopup(team1Result);
        return;
    }
    BattleResult result;
    result.battleType = CurrentBattleType();
    result.didWin = team1Result == BattleResultType::WIN;
    result.didDraw = team1Result == BattleResultType::DRAW;
    // SurrenderGame sets the flag before it ends the battle and sends the report itself
    // afterwards. Reporting here as well would send the same battle twice.
    const bool surrendered = surrendering_;
    if (result.battleType == BattleType::CAMPAIGN && result.didWin && !surrendered) AdvanceCampaignProgress();
    result.battleDuration = 60.0f;
    // Report returns without sending anything if this is empty, so it has to be stored first.
    if (inter_) inter_->LastBattleResult = result;
    lastRecord_ = MakeRecord();
    Archive();
    isResultDecided = true;
    onResultDecided.Invoke(team1Result);
    // The game's own result shows at once; the reward follows with the report's answer.
    if (hud_) hud_->ShowBattleResult(team1Result);
    if (!surrendered) Report();
}

// Saves the finished battle for later watching. The opponent's log goes along only in multiplayer,
// where the record alone does not hold team 2.
void IngameController::Archive() {
    if (!lastRecord_ || !BattleArchive::Enabled()) return;
    BattleReplay kept;
    kept.record = *lastRecord_;
    if (CurrentBattleType() == BattleType::MULTIPLAYER && multiplay_ && multiplay_->opponentLog) kept.opponent = *multiplay_->opponentLog;
    BattleArchive::Save(kept);
}

// Extends the commit record with the outcome, so both reports describe the deployment in the same
// way. Valid only after team1Result is set.
BattleRecord IngameController::MakeRecord() const {
    BattleRecord record = MakeCommitRecord();
    record.surrenderFrame = battle_ ? battle_->SurrenderFrame() : -1;
    record.result = BattleResultTypeName(team1Result);
    record.frames = battle_ ? battle_->Frames() : 0;
    return record;
}

BattleRecord IngameController::MakeCommitRecord() const {
    BattleRecord record;
    record.simVersion = SimVersion::Current();
    record.contentHash = SimVersion::ContentHash();
    // Reads the seed from the battle controller, so the record carries the one the battle was
    // given, whether it came from the backend or was drawn locally.
    record.seed = battle_ ? int64_t(battle_->battleSeed) : startInfo_.seed;
    // A campaign battle falls through to startInfo_.map here and is overwritten below with the
    // campaign controller's map, if there is one.
    record.map = multiplay_ && CurrentBattleType() == BattleType::MULTIPLAYER ? multiplay_->mapNumber
                 : sandbox_ && CurrentBattleType() == BattleType::SANDBOX     ? sandbox_->mapNumber
                                                                              : startInfo_.map;
    record.battleType = CurrentBattleType();
    if (record.battleType == BattleType::CAMPAIGN && inter_) {
        record.campaignType = int(inter_->campaignType);
        record.campaignIdx = inter_->currentCampaignIdx;
        if (campaign_) record.map = campaign_->MapNumber();
    }
    if (inter_) record.deploymentList = inter_->LastBattlePlayLog.deploymentList;
    if (record.battleType == BattleType::SANDBOX && spawn_) record.team2DeploymentList = spawn_->team2Deployment;
    // Only a campaign battle has the extra-cost bonus; a multiplayer record with one is invalid.
    record.bonusCost = record.battleType == BattleType::CAMPAIGN && isAdShown && spawn_ && bonusGranted_ ? BattleRules::kExtraCostBonus : 0;
    record.surrenderFrame = -1;
    record.result = "";
    record.frames = 0;
    return record;
}

// Moves the progress of the current camp by at most one step per win, and only while it is below
// the stage's index. Progress 2 with index 3 becomes 3; with index 2 it stays, so winning an
// earlier stage again adds nothing.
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
    // A battle already decided keeps its result, which also makes a second call harmless: it
    // neither changes the outcome nor reports again.
    if (!battle_ || battle_->IsResultDecided()) return;
    // Has to be set before Surrender, which runs OnBattleDecided before it returns; that method
    // reads the flag to skip campaign progress and its own report.
    surrendering_ = true;
    battle_->Surrender();    // decides at once: OnBattleDecided
    if (!replay_) Report();  // giving up a battle watched again only ends the showing
}

// Sends the stored result and record. Retries come back here and send the same lastRecord_, so
// every attempt describes the same battle.
void IngameController::Report() {
    if (!inter_ || !inter_->LastBattleResult) return;
    // Without a backend (a game run with no reporter) the result counts as reported at once.
    if (!resultReporter) {
        OnReported();
        return;
    }
    resultReporter(
        *inter_->LastBattleResult, lastRecord_ ? *lastRecord_ : MakeRecord(),
        [this, alive = alive_] {
            if (*alive) OnReported();
        },
        [this, alive = alive_](const std::string& messageKey) {
            if (*alive) OnReportFailed(ReportKind::Result, messageKey);
        });
}

// Shows the rewards whatever the outcome; the achievement below is only for a multiplayer win.
void IngameController::OnReported() {
    failedAttempts_ = 0;
    if (hud_) hud_->ShowRewards();
    if (CurrentBattleType() != BattleType::MULTIPLAYER || team1Result != BattleResultType::WIN) return;
    PreferenceStore& store = PreferenceStore::Default();
    // The stored key lets the achievement be requested once per preference store, not after every
    // win.
    if (store.HasKey(kWinAchievement)) return;
    store.SetInt(kWinAchievement, 1);
    if (SocialPlatformManager* social = world().Instance<SocialPlatformManager>())
        social->CompleteAchievement(SocialPlatformManager::AchievemenType::WIN_1);
}

// Handles a failed start or result report. A message key means a final refusal that leads back to
// the main page; an empty key means no answer, which is worth another try.
void IngameController::OnReportFailed(ReportKind kind, const std::string& messageKey) {
    UIManager* ui = world().Instance<UIManager>();
    // A refusal that no retry can mend (a game of other rules): say why, then back to the main page.
    if (!messageKey.empty()) {
        if (ui) {
            ui->HideCanvas(kLoadingCanvas);
            // Over the fade: a start that failed leaves the screen black.
            ui->ShowAlert(
                LocalizationService::Instance()->Get(messageKey),
                [this, alive = alive_] {
                    if (*alive) IngameExit::LoadOutGame(world());
                },
                nullptr, true);
        }
        return;
    }
    // The backend did not answer: a few quiet retries with a growing wait, then the player decides.
    ++failedAttempts_;
    if (failedAttempts_ <= kQuietRetries) {
        // The wait doubles with each failure: one, two, then four times kRetryDelaySeconds for
        // failures 1, 2 and 3, as far as kQuietRetries allows.
        StartCoroutine(RetryLater(kind, kRetryDelaySeconds * float(1 << (failedAttempts_ - 1))));
        return;
    }
    if (!ui) return;
    ui->HideCanvas(kLoadingCanvas);
    UIPopupAlert* alert = ui->ShowAlert(
        LocalizationService::Instance()->Get("UI.Message.network"),
        [this, alive = alive_, kind] {
            if (!*alive) return;
            // Choosing to retry opens a new round of quiet retries, starting again from the
            // shortest wait.
            failedAttempts_ = 0;
            if (kind == ReportKind::Start)
                ReportStart();
            else
                Report();
        },
        [this, alive = alive_] {
            // The battle's result stays with the backend client until it is delivered.
            if (*alive) IngameExit::LoadOutGame(world());
        },
        true);
    if (alert) {
        // Dismissed with the back key: no choice made, so the quiet retries go on and ask again.
        alert->OnDismissAction = [this, alive = alive_, kind] {
            if (!*alive) return;
            failedAttempts_ = 0;
            StartCoroutine(RetryLater(kind, kRetryDelaySeconds));
        };
        LocalizationService* texts = LocalizationService::Instance();
        if (alert->acceptButton)
            if (Text* label = alert->acceptButton->gameObject()->GetComponentInChildren<Text>())
                label->text = texts->Get("UI.Common.Retry");
        if (alert->cancelButton)
            if (Text* label = alert->cancelButton->gameObject()->GetComponentInChildren<Text>())
                label->text = texts->Get("UI.Common.BackToMain");
    }
}

// Repeats the report that failed. The kind is passed along because start and result share one
// failure counter and one way of retrying.
Coroutine IngameController::RetryLater(ReportKind kind, float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    if (kind == ReportKind::Start)
        ReportStart();
    else
        Report();
}

void IngameController::ShowAdditionalCostAds() {
    // The bonus belongs to the deployment of a campaign battle; the HUD offers it nowhere else.
    if (CurrentBattleType() != BattleType::CAMPAIGN || !phase_ || phase_->CurrentGamePhase != GamePhaseType::IN_DEPLOY) {
        Log::Warning("InGameController.ShowAdditionalCostAds: no extra-cost bonus outside a campaign battle's deployment");
        return;
    }
    UIManager* ui = world().Instance<UIManager>();
    if (isAdShown) {
        if (ui)
            ui->ShowAlertLocalized(
                "UI.Message.ad_only_once", [] {}, [] {});
        return;
    }
    InterstitialRewardedManager* ads = world().Instance<InterstitialRewardedManager>();
    // A request still pending elsewhere would never be answered: count it as no video available.
    if (!ads || ads->IsPending() || !AdService::Current().ProviderA().IsReady(PlacementAdProvider::kDefaultPlacement)) {
        if (ui) ui->ShowAlertLocalized("UI.Message.no_ad_avail", nullptr, nullptr);
        return;
    }
    // Set when the video is requested, not when it ends, so a video broken off uses up the
    // battle's only chance. bonusGranted_ tells separately whether the cost was really given.
    isAdShown = true;
    if (ui) ui->ShowCanvas(kLoadingCanvas);
    if (!ads->isInited()) ads->Init();
    ads->ShowAds("cost_plus", [this, alive = alive_](AdShowResult result) {
        if (*alive) OnAdditionalCostAdsShown(result);
    });
}

void IngameController::OnAdditionalCostAdsShown(AdShowResult result) {
    // The phase is read when the video ends, since the battle may have started meanwhile; a
    // missing phase controller counts as not deploying.
    const bool deploying = phase_ && phase_->CurrentGamePhase == GamePhaseType::IN_DEPLOY;
    if (result != AdShowResult::FINISHED) {
        Log::Info("InGameController.OnShowAdditionalCostAds: Ads was not shown.");
    } else if (!deploying) {
        // The deployment is final (and committed) once the battle started: a late video grants nothing.
        Log::Info("InGameController.OnShowAdditionalCostAds: the battle started before the video ended; no bonus");
    } else {
        // The added cost and bonusGranted_ belong together: the record claims the bonus by that
        // flag, so granting one without the other would make the record disagree with the
        // deployment.
        if (spawn_) spawn_->AddCost(BattleRules::kExtraCostBonus);
        bonusGranted_ = true;
        if (hud_) hud_->InAtiveBonusButton();
    }
    if (UIManager* ui = world().Instance<UIManager>()) ui->HideCanvas(kLoadingCanvas);
}
