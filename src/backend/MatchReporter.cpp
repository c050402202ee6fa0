/*
 * Sends a match's start, final deployment and result to the backend as server function calls and
 * stores the start answer in the shared player profile. The three result reports fill one record
 * type and meet in ReportGameComplete, which saves the arguments to disk before sending them. An
 * answer clears that saved report, and so does a final refusal; after other failures it stays for
 * DeliverPendingReport to send again. The start answer instead sets up the opponent, the flag and
 * the battle's seed, map and versions before the caller's callback runs.
 */
#include "backend/MatchReporter.h"

#include <fmt/format.h>

#include "backend/BackendAnswer.h"
#include "backend/PendingResultReport.h"
#include "backend/PlayerProfile.h"
#include "data/StringCompressor.h"
#include "platform/Random.h"
#include "platform/Resources.h"

namespace {

// What the player is told about a failed match report.
std::string ReportFailureKey(const BackendError& e) {
    // Both the status and the message must match, so a 409 with another message gives the empty
    // text like other failures.
    return e.status == 409 && e.message == MatchReporter::kUpdateRequired ? MatchReporter::kUpdateRequired : "";
}

// The error callback of a result report: a report the backend refused for good is not kept for
// another attempt; then `failed` runs.
BackendClient::ErrorCallback DropRefusedThen(BackendClient::ErrorCallback failed) {
    // A 409, for example, deletes the saved report, while a 503 leaves it on disk for
    // DeliverPendingReport.
    return [failed = std::move(failed)](const BackendError& e) {
        if (PendingResultReport::IsFinal(e.status)) PendingResultReport::Clear();
        failed(e);
    };
}

}  // namespace

// The arguments of "gameComplete" for the three battle types. Each report method sets the fields
// its type has and leaves the rest at these defaults, which are still sent; a sandbox battle thus
// goes out with campaign type and index -1.
struct MatchReporter::GameCompleteRecord {
    int fightResultMode = 0;
    int fightCampaignType = -1;
    int fightCurrentCampaignIdx = -1;
    int fightResultProgressTutorial = 0;
    int fightResultProgressHuman = 0;
    int fightResultProgressMonster = 0;
    bool fightResultDidWin = false;
    int fightResultEnemyElo = 0;
    std::string fightResultPlayLog;
    std::string fightResultBattleRecord;  // campaign and multiplayer; not sent when empty

    nlohmann::ordered_json ToJson() const {
        nlohmann::ordered_json j = {{"fightResultMode", fightResultMode},
                                    {"fightCampaignType", fightCampaignType},
                                    {"fightCurrentCampaignIdx", fightCurrentCampaignIdx},
                                    {"fightResultProgressTutorial", fightResultProgressTutorial},
                                    {"fightResultProgressHuman", fightResultProgressHuman},
                                    {"fightResultProgressMonster", fightResultProgressMonster},
                                    {"fightResultDidWin", fightResultDidWin},
                                    {"fightResultEnemyElo", fightResultEnemyElo},
                                    {"fightResultPlayLog", fightResultPlayLog}};
        // The member is left out altogether when there is no record, as in a sandbox report,
        // rather than sent as an empty text.
        if (!fightResultBattleRecord.empty()) j["fightResultBattleRecord"] = fightResultBattleRecord;
        return j;
    }
};

MatchReporter::MatchReporter(BackendCall::ClientSource backend, PlayerProfile& player) : backend_(std::move(backend)), player_(player) {}

void MatchReporter::ReportGameStart(bool isMultiplayerMode, int builtInLogs, Action onSuccess, ReasonAction onFailure) {
    nlohmann::ordered_json args = {{"shouldReturnJson", isMultiplayerMode}};
    backend_()->CallServerFunction(
        "gameStart", args, true,
        [this, isMultiplayerMode, builtInLogs, onSuccess](const BackendFunctionResult& answer) {
            BackendCall::LogServerLines("ServerNetworkManager.ReportGameStart", answer.logs);
            OnGameStartAnswer(isMultiplayerMode, builtInLogs, answer.functionResult);
            BackendCall::Invoke(onSuccess);
        },
        BackendCall::LoggedFailure(onFailure, &ReportFailureKey));
}

// Copies the start answer into the profile. Outside multiplayer, an answer without a play log
// leaves the profile's enemy log untouched.
void MatchReporter::OnGameStartAnswer(bool isMultiplayerMode, int builtInLogs, const nlohmann::json& r) {
    auto log = BackendAnswer::Text(r, "previous_play_log");
    // The backend hands out the opponent; an answer without one (an older backend) still gets a
    // built-in opponent, so that the match does not wait for one that cannot come.
    if (isMultiplayerMode && (!log || log->empty())) {
        Log::Warning("ServerNetworkManager.ReportGameStart: the answer hands out no opponent; a built-in log is used");
        // The empty text makes OpponentLog below pick a built-in log.
        log = "";
    }
    if (log) {
        player_.enemyMultiplayLog = OpponentLog(*log, builtInLogs);
        // Name, rating and rank given in the answer replace those stored in the log; where the
        // answer lacks one, the log's own value stands. This applies to a built-in log too.
        if (auto name = BackendAnswer::Text(r, "opponent_name")) player_.enemyMultiplayLog->playerName = *name;
        if (r.contains("opponent_elo")) player_.enemyMultiplayLog->playerElo = BackendAnswer::Int(r, "opponent_elo");
        if (r.contains("opponent_rank")) player_.enemyMultiplayLog->playerRank = BackendAnswer::Int(r, "opponent_rank");
    }
    // The current flag doubles as the fallback, so a flag_id that is no int keeps it instead of
    // setting 0.
    if (r.contains("flag_id")) player_.enemyFlagId = BackendAnswer::Int(r, "flag_id", player_.enemyFlagId);
    BattleStartInfo& start = player_.battleStartInfo;
    // Reset first, so that whatever this answer omits or gets wrong has its default and not the
    // previous battle's value.
    start = BattleStartInfo{};
    if (r.contains("battle_seed") && r["battle_seed"].is_number_integer()) {
        int64_t seed = r["battle_seed"].get<int64_t>();
        // Accepts 0 to 2147483647; a seed of 2147483648 or a negative one leaves the default.
        if (seed >= 0 && seed < (int64_t(1) << 31)) start.seed = seed;
    }
    // A missing map reads as 0, which the range check rejects, so the default map stays.
    int map = BackendAnswer::Int(r, "battle_map");
    if (map >= 1 && map <= 3) start.map = map;
    start.simVersion = BackendAnswer::Text(r, "sim_version").value_or("");
    start.contentHash = BackendAnswer::Text(r, "content_hash").value_or("");
}

// The handed-out log; a built-in one when there is none, and also when it does not decode (the
// match must not wait for an opponent that cannot come).
MultiplayLogModel MatchReporter::OpponentLog(const std::string& previousPlayLog, int builtInLogs) {
    if (previousPlayLog.empty()) return BuiltInLog(builtInLogs);
    std::string error;
    auto text = StringCompressor::DecompressString(previousPlayLog, &error);
    // Decompressing and parsing share the error text, so the log line below tells which of the two
    // steps failed; parsing is skipped when there is no text.
    std::optional<MultiplayLogModel> log = text ? MultiplayLogModel::FromJson(*text, &error) : std::nullopt;
    if (log) return *log;
    Log::Error("ServerNetworkManager.ReportGameStart: the opponent's play log does not decode (" + error + "); a built-in log is used");
    return BuiltInLog(builtInLogs);
}

MultiplayLogModel MatchReporter::BuiltInLog(int builtInLogs) {
    int n = Random::Range(1, builtInLogs + 1);
    // Built-in logs are numbered from 1 with at least two digits: 3 gives "playlog_03" and 12
    // gives "playlog_12".
    std::string name = fmt::format("playlog_{:02}", n);
    auto text = Resources::LoadText(name);
    std::string error;
    std::optional<MultiplayLogModel> log = text ? MultiplayLogModel::FromJson(*text, &error) : std::nullopt;
    if (!log) {
        Log::Error("ServerNetworkManager: the built-in play log " + name + " cannot be read " + error);
        // An empty log is returned even here, so the caller gets an opponent value in every case.
        // When the resource itself is missing, the error text in the log line is empty.
        return MultiplayLogModel{};
    }
    return *log;
}

// Unlike a result report, a commit is not saved to disk, and neither outcome touches a saved
// report.
void MatchReporter::ReportGameCommit(const std::string& battleRecord, Action onSuccess, ReasonAction onFailure) {
    const nlohmann::ordered_json args = {{"fightResultBattleRecord", battleRecord}};
    backend_()->CallServerFunction(
        "gameCommit", args, true,
        [onSuccess](const BackendFunctionResult& answer) {
            BackendCall::LogServerLines("ServerNetworkManager.ReportGameCommit", answer.logs);
            // An answer without "committed" set to true only causes a warning; onSuccess still
            // runs.
            if (!BackendAnswer::Bool(answer.functionResult, "committed"))
                Log::Warning(
                    "ServerNetworkManager.ReportGameCommit: the answer does not say committed; the result report carries the battle");
            BackendCall::Invoke(onSuccess);
        },
        [onFailure](const BackendError& e) {
            Log::Warning("ServerNetworkManager.ReportGameCommit: " + e.message + " (status " + std::to_string(e.status) +
                         "); the result report carries the battle");
            BackendCall::Invoke(onFailure, ReportFailureKey(e));
        });
}

void MatchReporter::ReportGameCompleteCampaign(bool didWin, CampaignType campaignType, int currentCampaignIdx, int tutorialProgress,
                                               int humanProgress, int monsterProgress, const std::string& battleRecord,
                                               CompleteAction onAnswered, ReasonAction onFailure) {
    GameCompleteRecord r;
    r.fightResultMode = int(BattleType::CAMPAIGN);
    r.fightCampaignType = int(campaignType);
    r.fightCurrentCampaignIdx = currentCampaignIdx;
    r.fightResultProgressTutorial = tutorialProgress;
    r.fightResultProgressHuman = humanProgress;
    r.fightResultProgressMonster = monsterProgress;
    r.fightResultDidWin = didWin;
    // Enemy rating and play log stay at 0 and empty, since only multiplayer fills them.
    r.fightResultBattleRecord = battleRecord;
    ReportGameComplete(r, std::move(onAnswered), std::move(onFailure));
}

void MatchReporter::ReportGameCompleteSandbox(CompleteAction onAnswered, ReasonAction onFailure) {
    GameCompleteRecord r;
    r.fightResultMode = int(BattleType::SANDBOX);
    ReportGameComplete(r, std::move(onAnswered), std::move(onFailure));
}

void MatchReporter::ReportGameCompleteMultiplayer(bool didWin, int enemyElo, const std::string& playLogJson,
                                                  const std::string& battleRecord, CompleteAction onAnswered, ReasonAction onFailure) {
    GameCompleteRecord r;
    r.fightResultMode = int(BattleType::MULTIPLAYER);
    r.fightResultDidWin = didWin;
    r.fightResultEnemyElo = enemyElo;
    r.fightResultPlayLog = playLogJson;
    r.fightResultBattleRecord = battleRecord;
    ReportGameComplete(r, std::move(onAnswered), std::move(onFailure));
}

void MatchReporter::ReportGameComplete(const GameCompleteRecord& record, CompleteAction onAnswered, ReasonAction onFailure) {
    const nlohmann::ordered_json arguments = record.ToJson();
    // Kept until the backend has answered, so that no battle is lost to a backend that is down.
    if (player_.backendPlayerId) PendingResultReport::Keep(*player_.backendPlayerId, arguments);
    backend_()->CallServerFunction(
        "gameComplete", arguments, true,
        [onAnswered](const BackendFunctionResult& answer) {
            // Cleared before onAnswered runs; clearing afterwards could delete a new report saved
            // by that callback.
            PendingResultReport::Clear();
            BackendCall::LogServerLines("ServerNetworkManager.ReportGameComplete", answer.logs);
            GameCompleteReportResultData result;
            // A missing coin or rating member reads as 0.
            result.rewardCoin = BackendAnswer::Int(answer.functionResult, "reward_coin");
            result.currentElo = BackendAnswer::Int(answer.functionResult, "current_elo");
            BackendCall::Invoke(onAnswered, result);
        },
        DropRefusedThen(BackendCall::LoggedFailure(onFailure, &ReportFailureKey)));
}

void MatchReporter::DeliverPendingReport(Action onDelivered, Action otherwise) {
    auto pending = PendingResultReport::Load();
    // Another player's report is kept for them.
    if (!pending || !player_.backendPlayerId || pending->playerId != *player_.backendPlayerId) {
        BackendCall::Invoke(otherwise);
        return;
    }
    Log::Info("ServerNetworkManager.DeliverPendingReport: a battle's result is sent again");
    // Sends the arguments exactly as saved. Coins and rating in this answer are not read, since
    // onDelivered takes no result.
    backend_()->CallServerFunction(
        "gameComplete", pending->arguments, true,
        [onDelivered](const BackendFunctionResult& answer) {
            PendingResultReport::Clear();
            BackendCall::LogServerLines("ServerNetworkManager.DeliverPendingReport", answer.logs);
            BackendCall::Invoke(onDelivered);
        },
        DropRefusedThen(BackendCall::LoggedFailure(otherwise)));
}
