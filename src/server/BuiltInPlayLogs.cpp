/*
 * Reads numbered play logs from the game's resources, removes who played them and compresses each
 * one at load, so that handing one out is a plain look-up.
 */
#include "server/BuiltInPlayLogs.h"

#include <fmt/format.h>

#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
#include "platform/Resources.h"

BuiltInPlayLogs BuiltInPlayLogs::Load(std::vector<std::string>* problems) {
    BuiltInPlayLogs out;
    for (int number = 1;; ++number) {
        // Number 1 gives "playlog_01" and 12 gives "playlog_12".
        std::string name = fmt::format("playlog_{:02}", number);
        auto text = Resources::LoadText(name);
        if (!text) break;
        std::string error;
        std::vector<std::string> entryProblems;
        auto log = MultiplayLogModel::FromJson(*text, &error, &entryProblems);
        if (!log || !entryProblems.empty()) {
            if (problems) problems->push_back(fmt::format("BuiltInPlayLogs::Load: {}: {}", name, log ? entryProblems.front() : error));
            // A bad log is skipped without ending the search; only a missing number does that.
            continue;
        }
        log->playerName.clear();
        log->playerElo = 0;
        log->playerRank = 0;
        out.logs_.push_back(StringCompressor::CompressString(log->ToJson()));
    }
    return out;
}
