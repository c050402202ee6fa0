/*
 * Loads the numbered play logs from the content and keeps those fit to be handed out as opponents.
 * Each log is parsed, weighed with the caller's cost function, checked and compressed. One that
 * fails a check is reported and skipped, and loading goes on with the next number.
 */
#include "server/BuiltInPlayLogs.h"

#include <fmt/format.h>
#include <cmath>

#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
#include "platform/Resources.h"

BuiltInPlayLogs BuiltInPlayLogs::Load(const CostOf& costOf, std::vector<std::string>* problems) {
    BuiltInPlayLogs out;
    auto problem = [&](const std::string& name, const std::string& what) {
        if (problems) problems->push_back(fmt::format("BuiltInPlayLogs::Load: {}: {}", name, what));
    };
    for (int number = 1;; ++number) {
        std::string name = fmt::format("playlog_{:02}", number);
        auto text = Resources::LoadText(name);
        if (!text) break;
        std::string error;
        std::vector<std::string> entryProblems;
        auto log = MultiplayLogModel::FromJson(*text, &error, &entryProblems);
        if (!log || !entryProblems.empty()) {
            problem(name, log ? entryProblems.front() : error);
            continue;
        }
        Entry entry;
        entry.elo = log->playerElo;
        double placed = 0;
        for (const DeployModel& e : log->deploymentList)
            if (e.deleteTime == 0) placed += costOf(e.characterId, e.level);
        // Rounded before the test, so a log whose units weigh 0.4 in all counts as placing none.
        entry.placedCost = int(std::lround(placed));
        if (entry.placedCost <= 0) {
            problem(name, "places no unit");
            continue;
        }
        if (entry.elo <= 0) {
            problem(name, "carries no rating (\"playerElo\"), which a battle against it is rated against");
            continue;
        }
        // The rating was copied to the entry above; the player fields are cleared before
        // compression so that the text handed out lacks their values.
        log->playerName.clear();
        log->playerElo = 0;
        log->playerRank = 0;
        entry.compressed = StringCompressor::CompressString(log->ToJson());
        out.logs_.push_back(std::move(entry));
    }
    return out;
}
