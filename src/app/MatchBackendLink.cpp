/*
 * Fills the report callbacks of a match with lambdas that forward to the backend client. They run
 * later, when the match reports, and read the client's and the setup's data at that moment, not at
 * the time of Connect.
 */
#include "app/MatchBackendLink.h"

#include "app/IngameController.h"
#include "backend/ServerNetworkManager.h"
#include "data/StringCompressor.h"
#include "match/InterSceneDataManager.h"

void MatchBackendLink::Connect(IngameController& match, ServerNetworkManager& backend, InterSceneDataManager& setup) {
    // The lambdas copy these raw pointers, so both objects must outlive the last report and its
    // answer.
    ServerNetworkManager* client = &backend;
    InterSceneDataManager* inter = &setup;
    // The backend client has logged a failure; the match hears only what the player is told.
    match.startReporter = [client](bool isMultiplayerMode, std::function<void(const BattleStartInfo&)> onSuccess,
                                   IngameController::ReportFailure onFailure) {
        client->ReportGameStart(
            isMultiplayerMode,
            [client, onSuccess] {
                // The start data is read from the client here, so battleStartInfo must be filled
                // before the success callback runs.
                if (onSuccess) onSuccess(client->battleStartInfo);
            },
            std::move(onFailure));
    };
    match.commitReporter = [client](const BattleRecord& record, IngameController::ReportFailure onFailure) {
        // The hook takes no success callback, hence the nullptr: a commit that went through is not
        // told to the match.
        client->ReportGameCommit(record.ToCompressed(), nullptr, std::move(onFailure));
    };
    match.resultReporter = [client, inter](const BattleResult& result, const BattleRecord& record, std::function<void()> onSuccess,
                                           IngameController::ReportFailure onFailure) {
        auto done = [onSuccess](const GameCompleteReportResultData&) {
            if (onSuccess) onSuccess();
        };
        // One case runs at most, so onFailure is moved only once. A multiplayer report carries
        // both the play log and the record, a campaign report the record without the log, a
        // sandbox report neither.
        switch (result.battleType) {
            case BattleType::MULTIPLAYER:
                client->ReportGameCompleteMultiplayer(result.didWin, result.enemyElo,
                                                      StringCompressor::CompressString(inter->LastBattlePlayLog.ToJson()),
                                                      record.ToCompressed(), done, std::move(onFailure));
                break;
            case BattleType::SANDBOX: client->ReportGameCompleteSandbox(done, std::move(onFailure)); break;
            case BattleType::CAMPAIGN:
                client->ReportGameCompleteCampaign(result.didWin, inter->campaignType, inter->currentCampaignIdx,
                                                   client->tutorialCampaignProgress(), client->humanCampaignProgress(),
                                                   client->monsterCampaignProgress(), record.ToCompressed(), done, std::move(onFailure));
                break;
        }
    };
    // The match gets the address of the client's own progress, not a copy, so a change made
    // through it changes the client's cache.
    match.campaignProgress = &backend.campaignProgress;
}
