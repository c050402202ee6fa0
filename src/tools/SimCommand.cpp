#include "tools/SimCommand.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
#include "match/BattleResimulator.h"
#include "match/HeadlessBattle.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

// A play log in either of its text forms.
std::optional<MultiplayLogModel> ReadLog(const std::string& path, std::string* error) {
    auto text = ReadFileText(path);
    if (!text) {
        *error = path + ": cannot read the file";
        return std::nullopt;
    }
    const size_t first = text->find_first_not_of(" \t\r\n");
    std::string json = *text;
    if (first == std::string::npos || (*text)[first] != '{') {
        std::string why;
        auto plain = StringCompressor::DecompressString(text->substr(first == std::string::npos ? 0 : first), &why);
        if (!plain) {
            *error = path + ": neither play-log JSON nor its compressed text: " + why;
            return std::nullopt;
        }
        json = *plain;
    }
    std::string why;
    std::vector<std::string> problems;
    auto log = MultiplayLogModel::FromJson(json, &why, &problems);
    if (!log || !problems.empty()) {
        *error = path + ": " + (log ? problems.front() : why);
        return std::nullopt;
    }
    return log;
}

std::optional<HeadlessBattleResult> FightRecord(const SimOptions& options, std::string* error) {
    auto text = ReadFileText(options.recordFile);
    if (!text) {
        *error = options.recordFile + ": cannot read the file";
        return std::nullopt;
    }
    auto record = BattleRecord::FromText(*text, error);
    if (!record) {
        *error = options.recordFile + ": " + *error;
        return std::nullopt;
    }
    std::optional<MultiplayLogModel> opponent;
    if (!options.opponentFile.empty()) {
        opponent = ReadLog(options.opponentFile, error);
        if (!opponent) return std::nullopt;
    }
    return BattleResimulator::Run(*record, opponent ? &*opponent : nullptr, error);
}

}  // namespace

int RunSimCommand(const SimOptions& options) {
    Log::SetSink(nullptr);
    std::string error;
    std::optional<HeadlessBattleResult> result;
    uint64_t seed = options.seed;
    if (!options.recordFile.empty()) {
        result = FightRecord(options, &error);
        if (result) {
            std::string ignored;
            if (auto text = ReadFileText(options.recordFile))
                if (auto record = BattleRecord::FromText(*text, &ignored)) seed = uint64_t(record->seed);
        }
    } else if (options.team1File.empty() || options.team2File.empty()) {
        std::fprintf(stderr, "brelvak-tool sim: give --team1 and --team2, or --record\n");
        return 2;
    } else {
        auto team1 = HeadlessBattle::ReadArmy(options.team1File, &error);
        auto team2 = team1 ? HeadlessBattle::ReadArmy(options.team2File, &error) : std::nullopt;
        if (team2) {
            BattleSpec spec;
            spec.team1 = *team1;
            spec.team2 = *team2;
            spec.seed = options.seed;
            spec.map = options.map;
            spec.maxSeconds = options.maxSeconds;
            result = HeadlessBattle::Run(spec, &error);
        }
    }
    if (!result) {
        std::fprintf(stderr, "brelvak-tool sim: %s\n", error.c_str());
        return 1;
    }
    nlohmann::ordered_json out;
    out["result"] = result->result;
    out["team1TotalCost"] = result->team1TotalCost;
    out["team1CurrentCost"] = result->team1CurrentCost;
    out["team2TotalCost"] = result->team2TotalCost;
    out["team2CurrentCost"] = result->team2CurrentCost;
    // Game time to the frame: a 1/60 s step shows as three decimals (5.067, not the float's
    // 5.066667079925537).
    out["battleSeconds"] = std::round(double(result->battleSeconds) * 1000.0) / 1000.0;
    out["frames"] = result->frames;
    out["seed"] = seed;
    out["positionsHash"] = result->positionsHash;
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
