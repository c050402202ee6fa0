/*
 * Stores one result report as a JSON file beside the id of its player, reads it back with its
 * shape checked, and deletes it.
 */
#include "backend/PendingResultReport.h"

#include <filesystem>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Resources.h"

std::string PendingResultReport::Path() { return DataFilePath("pending_game_complete.json"); }

void PendingResultReport::Keep(const std::string& playerId, const nlohmann::ordered_json& arguments) {
    nlohmann::ordered_json j = {{"playerId", playerId}, {"arguments", arguments}};
    // A failed write is logged and not returned, so the caller still sends the report.
    if (!WriteFileText(Path(), j.dump())) Log::Error("PendingResultReport.Keep: cannot write " + Path());
}

std::optional<PendingResultReport::Report> PendingResultReport::Load() {
    auto text = ReadFileText(Path());
    if (!text) return std::nullopt;
    // With exceptions turned off, malformed text parses to a discarded value, which fails the
    // is_object test below.
    auto j = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("playerId") || !j["playerId"].is_string() || !j.contains("arguments") ||
        !j["arguments"].is_object()) {
        Log::Error("PendingResultReport.Load: " + Path() + " is not a kept report; it is dropped");
        Clear();
        return std::nullopt;
    }
    return Report{j["playerId"].get<std::string>(), j["arguments"]};
}

void PendingResultReport::Clear() {
    // The error_code overload does not throw, and a file that is already gone is no error.
    std::error_code ec;
    std::filesystem::remove(Path(), ec);
}
