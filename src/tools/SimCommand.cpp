#include "tools/SimCommand.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "match/HeadlessBattle.h"
#include "platform/Log.h"

int RunSimCommand(const SimOptions& options) {
    Log::SetSink(nullptr);
    std::string error;
    auto team1 = HeadlessBattle::ReadArmy(options.team1File, &error);
    auto team2 = team1 ? HeadlessBattle::ReadArmy(options.team2File, &error) : std::nullopt;
    auto result = team2 ? HeadlessBattle::Run(*team1, *team2, options.seed, options.map, options.maxSeconds, &error) : std::nullopt;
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
    out["battleSeconds"] = result->battleSeconds;
    out["frames"] = result->frames;
    out["seed"] = options.seed;
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
