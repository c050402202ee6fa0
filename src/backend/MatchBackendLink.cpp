/*
 * Installs the two callbacks through which a match reports its start and its result, and hands it
 * a pointer to the cached campaign progress. The callbacks turn the match's own values and the
 * setup's into the arguments of the client's report functions. Nothing is sent while connecting;
 * requests go out when the match calls a reporter.
 */
#include "backend/MatchBackendLink.h"

#include "backend/ServerNetworkManager.h"
#include "data/StringCompressor.h"
#include "match/IngameController.h"
#include "match/InterSceneDataManager.h"

void MatchBackendLink::Connect(IngameController& match, ServerNetworkManager& backend, InterSceneDataManager& setup) {
    // The callbacks copy these pointers, so backend and setup must outlive the match's use of
    // them.
    ServerNetworkManager* client = &backend;
    InterSceneDataManager* inter = &setup;
    // The failure callbacks of both reports do nothing: the backend client has logged the error.
    match.startReporter = [client](bool isMultiplayerMode, std::function<void()> onSuccess) {
        client->ReportGameStart(isMultiplayerMode, std::move(onSuccess), nullptr);
    };
    match.resultReporter = [client, inter](const BattleResult& result, std::function<void()> onSuccess) {
        // The match gets a bare success signal; the coins and rating in the answer are dropped
        // here.
        auto done = [onSuccess](const GameCompleteReportResultData&) {
            if (onSuccess) onSuccess();
        };
        // A new battle type needs its own case: without one nothing is sent and onSuccess is not
        // called.
        switch (result.battleType) {
            case BattleType::MULTIPLAYER:
                client->ReportGameCompleteMultiplayer(result.didWin, result.enemyElo,
                                                      StringCompressor::CompressString(inter->LastBattlePlayLog.ToJson()), done, nullptr);
                break;
            case BattleType::SANDBOX:
                client->ReportGameCompleteSandbox(done, nullptr);
                break;
            case BattleType::CAMPAIGN:
                client->ReportGameCompleteCampaign(result.didWin, inter->campaignType, inter->currentCampaignIdx,
                                                   client->tutorialCampaignProgress(), client->humanCampaignProgress(),
                                                   client->monsterCampaignProgress(), done, nullptr);
                break;
        }
    };
    match.campaignProgress = &backend.campaignProgress;
}
