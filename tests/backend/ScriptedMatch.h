#pragma once
#include <cmath>
#include <optional>
#include <string>

#include "FakeBackendClient.h"
#include "backend/ServerNetworkManager.h"
#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
#include "match/BattleRecord.h"
#include "platform/Log.h"
#include "ui/ingame/HudFixture.h"

// The in-game scene with its screen and the game's backend client (ServerNetworkManager) over a
// scripted backend: the scene connects the match to it as the game does, so that every start,
// commit and result report goes out as a backend call the test can read and hold back.
struct ScriptedMatch {
    FakeBackendClient backend;
    std::optional<HudFixture> f;
    ServerNetworkManager* client = nullptr;

    explicit ScriptedMatch(BattleType type) {
        Log::SetSink({});
        f.emplace(type);
        GameObject* managers = f->inter->gameObject();
        client = managers->AddComponent<ServerNetworkManager>();
        client->backendClient = &backend;
        backend.functions["rankOfPlayer"].functionResult = {{"rank", 12}, {"elo", 1490}};
        backend.functions["gameComplete"].functionResult = {{"reward_coin", 20}, {"current_elo", 1490}};
        backend.functions["gameCommit"].functionResult = {{"committed", true}};
        AnswerStartWith(MultiplayLogModel{});
    }
    ~ScriptedMatch() {
        f.reset();
        PreferenceStore::SetDefault(nullptr);
    }

    // What gameStart hands out: the opponent's log and the battle's seed and map.
    void AnswerStartWith(const MultiplayLogModel& opponent, int seed = 424242, int map = 2) {
        backend.functions["gameStart"].functionResult = {{"previous_play_log", StringCompressor::CompressString(opponent.ToJson())},
                                                         {"opponent_name", opponent.playerName},
                                                         {"battle_seed", seed},
                                                         {"battle_map", map}};
    }
    // The answer to a server function comes that many seconds of game time late.
    void Delay(const std::string& function, float seconds) {
        backend.answerDelayFrames["fn:" + function] = int(std::lround(seconds / f->world->fixedStep));
    }
    // The battle record a server function was last sent, as JSON.
    std::optional<nlohmann::json> SentRecordJson(const std::string& function) {
        auto args = backend.functionArgs.find(function);
        if (args == backend.functionArgs.end() || !args->second || !args->second->contains("fightResultBattleRecord")) return std::nullopt;
        auto text = StringCompressor::DecompressString((*args->second)["fightResultBattleRecord"].get<std::string>());
        if (!text) return std::nullopt;
        return nlohmann::json::parse(*text, nullptr, false);
    }
    // The same as a record; a commit's record, which has no result yet, is read as a draw.
    std::optional<BattleRecord> SentRecord(const std::string& function) {
        auto json = SentRecordJson(function);
        if (!json || json->is_discarded()) return std::nullopt;
        if (json->value("result", "DRAW").empty()) (*json)["result"] = "DRAW";
        return BattleRecord::FromJson(json->dump(), nullptr);
    }
    bool Loading() { return f->world->Instance<UIManager>()->IsCanvasShowing(UIManager::kLoadingCanvas); }
};
