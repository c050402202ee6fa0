/*
 * Joins a battle record and its optional opponent log into one JSON object, and reads them back
 * from files. Reading goes in stages: the record is parsed first, then the opponent comes from a
 * separate file if one is named, else from the member inside the same text. The first failure ends
 * the read, with the path put in front of the reason.
 */
#include "match/BattleReplay.h"

#include <nlohmann/json.hpp>

#include "data/JsonFields.h"
#include "data/StringCompressor.h"
#include "platform/Resources.h"

namespace {

std::optional<MultiplayLogModel> ReadLog(const std::string& text, const std::string& where, std::string* error) {
    std::string json = text;
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text whose first visible character is not "{" is treated as compressed, blank text included.
    if (first == std::string::npos || text[first] != '{') {
        std::string why;
        auto plain = StringCompressor::DecompressString(first == std::string::npos ? text : text.substr(first), &why);
        if (!plain) {
            if (error) *error = where + ": neither a play log nor its compressed text: " + why;
            return std::nullopt;
        }
        json = *plain;
    }
    std::string why;
    auto log = MultiplayLogModel::FromJson(json, &why);
    if (!log && error) *error = where + ": " + why;
    return log;
}

}  // namespace

std::string BattleReplay::ToJson() const {
    // The record's JSON is parsed into an ordered object, so its key order survives and the
    // opponent comes last.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(record.ToJson());
    if (opponent) j["opponentPlayLog"] = opponent->ToJsonValue();
    return JsonFields::Dump(j);
}

std::optional<BattleReplay> BattleReplay::FromFiles(const std::string& path, const std::string& opponentPath, std::string* error) {
    auto text = ReadFileText(path);
    if (!text) {
        if (error) *error = path + ": cannot read the file";
        return std::nullopt;
    }
    std::string why;
    auto record = BattleRecord::FromText(*text, &why);
    if (!record) {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    }
    BattleReplay replay;
    replay.record = *record;
    if (!opponentPath.empty()) {
        auto opponentText = ReadFileText(opponentPath);
        if (!opponentText) {
            if (error) *error = opponentPath + ": cannot read the file";
            return std::nullopt;
        }
        replay.opponent = ReadLog(*opponentText, opponentPath, error);
        if (!replay.opponent) return std::nullopt;
    } else {
        // This parse throws nothing: a compressed record gives a discarded value, which is not an
        // object, so it has no embedded opponent.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.contains("opponentPlayLog")) {
            replay.opponent = ReadLog(j["opponentPlayLog"].dump(), path + ": \"opponentPlayLog\"", error);
            if (!replay.opponent) return std::nullopt;
        }
    }
    if (replay.record.battleType == BattleType::MULTIPLAYER && !replay.opponent) {
        if (error) *error = path + ": a multiplayer battle needs the opponent's play log (--opponent FILE)";
        return std::nullopt;
    }
    return replay;
}
