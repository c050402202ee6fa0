#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/BackendCall.h"
#include "data/CampaignType.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleTypes.h"

class PlayerProfile;

// A match as the backend hears of it: the game start (whose answer hands out the opponent and the
// battle's seed, map and versions), the commit of the final deployment when the battle starts, and
// the result report of each battle type. A result report is
// kept on disk until the backend answered (PendingResultReport) and sent again at the next sign-in.
class MatchReporter {
public:
    using Action = std::function<void()>;
    using ReasonAction = std::function<void(const std::string&)>;
    using CompleteAction = std::function<void(const GameCompleteReportResultData&)>;

    // The localisation key a failed report hands its caller when the backend fights battles under
    // other rules or content; other failures hand the empty text.
    static constexpr const char* kUpdateRequired = "UI.Message.update_required";

    MatchReporter(BackendCall::ClientSource backend, PlayerProfile& player);

    // `builtInLogs`: how many built-in play logs there are to stand in for an opponent.
    void ReportGameStart(bool isMultiplayerMode, int builtInLogs, Action onSuccess, ReasonAction onFailure);
    // The deployment is final and the battle starts: `battleRecord` is its record without an
    // outcome (result "", frames 0, surrenderFrame -1) in compressed text form, so that the backend
    // fights the battle while it plays and answers the result report from it. A failure is logged
    // and harmless (the result report carries the whole record); onFailure hears the same keys as
    // the other reports. Only for the battles the backend fights again: campaign and multiplayer.
    void ReportGameCommit(const std::string& battleRecord, Action onSuccess, ReasonAction onFailure);
    // `battleRecord`: the battle's record in compressed text form (BattleRecord::ToCompressed).
    // onAnswered gets what the backend decided; its coins and rating are the battle's, whatever
    // didWin said. Nothing is retried here.
    void ReportGameCompleteCampaign(bool didWin, CampaignType campaignType, int currentCampaignIdx, int tutorialProgress, int humanProgress,
                                    int monsterProgress, const std::string& battleRecord, CompleteAction onAnswered,
                                    ReasonAction onFailure);
    void ReportGameCompleteSandbox(CompleteAction onAnswered, ReasonAction onFailure);
    void ReportGameCompleteMultiplayer(bool didWin, int enemyElo, const std::string& playLogJson, const std::string& battleRecord,
                                       CompleteAction onAnswered, ReasonAction onFailure);
    // Sends the result report a failed attempt (or a closed game) left behind, for this player;
    // onDelivered runs once the backend took it, otherwise when nothing was sent or it was not taken.
    void DeliverPendingReport(Action onDelivered, Action otherwise);

private:
    struct GameCompleteRecord;
    void ReportGameComplete(const GameCompleteRecord& record, CompleteAction onAnswered, ReasonAction onFailure);
    void OnGameStartAnswer(bool isMultiplayerMode, int builtInLogs, const nlohmann::json& result);
    MultiplayLogModel OpponentLog(const std::string& previousPlayLog, int builtInLogs);
    static MultiplayLogModel BuiltInLog(int builtInLogs);

    BackendCall::ClientSource backend_;
    PlayerProfile& player_;
};
