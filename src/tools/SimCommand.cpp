/*
 * Runs one headless battle and prints its outcome as a single JSON line. The battle comes either
 * from a record, which is loaded and fought again, or from two army files put into a plan. Both
 * paths fill the same optional result and error string, so failures to load or fight are reported
 * in one place. Options are checked before any file is read.
 */
#include "tools/SimCommand.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "match/BattleReplay.h"
#include "match/BattleResimulator.h"
#include "match/BattleRules.h"
#include "match/HeadlessBattle.h"
#include "platform/Log.h"

namespace {

// The record (and, for a multiplayer battle, the opponent's log) fought again as the server does;
// *seed becomes the record's seed.
std::optional<HeadlessBattleResult> FightRecord(const SimOptions& options, uint64_t* seed, std::string* error) {
    auto replay = BattleReplay::FromFiles(options.recordFile, options.opponentFile, error);
    if (!replay) return std::nullopt;
    *seed = uint64_t(replay->record.seed);
    // The opponent is passed as a pointer into the loaded replay, null when there is none; the
    // replay lives until the call returns.
    return BattleResimulator::Run(replay->record, replay->opponent ? &*replay->opponent : nullptr, error);
}

// The first option given that a record's battle cannot honour; null when there is none.
const char* OptionFixedByRecord(const SimOptions& options) {
    // Tests whether an option was given, not its value, so even a seed equal to the record's is
    // refused.
    if (options.seed) return "--seed";
    if (options.map) return "--map";
    if (options.maxSeconds) return "--max-seconds";
    return nullptr;
}

}  // namespace

int RunSimCommand(const SimOptions& options) {
    Log::SetSink(nullptr);
    std::string error;
    std::optional<HeadlessBattleResult> result;
    // Printed with the result. FightRecord overwrites it with the record's seed once the files
    // have loaded.
    uint64_t seed = options.seed.value_or(1);
    if (!options.recordFile.empty()) {
        // Refused rather than ignored, so that nobody takes the result for a battle fought with
        // their own seed, map or limit.
        if (const char* option = OptionFixedByRecord(options)) {
            std::fprintf(stderr,
                         "brelvak-tool sim: %s cannot be given with --record: the record fixes the seed, the map and the time limit\n",
                         option);
            return 2;
        }
        result = FightRecord(options, &seed, &error);
    } else if (options.team1File.empty() || options.team2File.empty()) {
        std::fprintf(stderr, "brelvak-tool sim: give --team1 and --team2, or --record\n");
        return 2;
    } else {
        auto team1 = HeadlessBattle::ReadArmy(options.team1File, &error);
        // The second army is read only if the first succeeded, so the error still describes the
        // first failure.
        auto team2 = team1 ? HeadlessBattle::ReadArmy(options.team2File, &error) : std::nullopt;
        if (team2) {
            BattlePlan plan;
            plan.team1 = *team1;
            plan.team2 = *team2;
            plan.seed = seed;
            plan.map = options.map.value_or(1);
            // Defaults are applied here rather than in SimOptions, because the optionals must stay
            // empty for OptionFixedByRecord to tell what was given.
            plan.maxSeconds = options.maxSeconds.value_or(float(BattleRules::kTimeLimitSeconds));
            result = HeadlessBattle::Run(plan, &error);
        }
    }
    // Reached with no result when a file could not be read or the battle could not be run; error
    // then holds the message from whichever step failed.
    if (!result) {
        std::fprintf(stderr, "brelvak-tool sim: %s\n", error.c_str());
        return 1;
    }
    // The ordered variant prints keys in the order they are added below, where plain
    // nlohmann::json would sort them by name.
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
