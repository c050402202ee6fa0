/*
 * Turns a play log sent by a client into one the server has written itself. Normalize unpacks the
 * text under size limits, parses it, checks each deployment entry against the title's units and
 * fixed ranges, and builds a new document from the checked values alone, which it compresses
 * again. The first problem found ends the work with a bad-request error, so no log is accepted in
 * part.
 */
#include "server/PlayLogValidator.h"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/StringCompressor.h"
#include "server/RequestFields.h"
#include "server/TitleConfig.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

ServiceError Bad(const std::string& what) { return ServiceError::BadRequest("gameComplete: play log " + what); }

Result<std::string> Expand(const std::string& text) {
    if (text.size() > PlayLogValidator::kMaxCompressedChars)
        return Bad(fmt::format("is {} characters long, more than {}", text.size(), PlayLogValidator::kMaxCompressedChars));
    auto bytes = StringCompressor::Base64Decode(text);
    if (!bytes || bytes->size() < 4) return Bad("is not Base64 of a length and a gzip stream");
    // The first four bytes hold the unpacked length, lowest byte first: 0x10 0x27 0x00 0x00 gives
    // 10000. Going through uint8_t keeps bytes of 0x80 and above from being sign-extended.
    uint32_t length = uint32_t(uint8_t((*bytes)[0])) | uint32_t(uint8_t((*bytes)[1])) << 8 |
                      uint32_t(uint8_t((*bytes)[2])) << 16 | uint32_t(uint8_t((*bytes)[3])) << 24;
    if (length > PlayLogValidator::kMaxJsonBytes) return Bad(fmt::format("claims {} bytes, more than the limit", length));
    // The limit is passed again because the prefix is only a claim; the stream may unpack to more
    // than it says.
    auto json = StringCompressor::Gunzip(bytes->substr(4), PlayLogValidator::kMaxJsonBytes);
    if (!json) return Bad("does not hold a valid gzip stream within the size limit");
    if (json->size() != length) return Bad("length prefix does not match its contents");
    return *json;
}

// Integers pass as well as fractions, so a time of 5 is as good as 5.0.
bool IsNumberIn(const json& v, double lo, double hi) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return std::isfinite(d) && d >= lo && d <= hi;
}

// A fraction such as 3.0 is refused. An unsigned value too large for int64_t turns negative in the
// conversion and fails the lower bound, which is 0 or 1 in the calls here.
bool IsIntIn(const json& v, int64_t lo, int64_t hi) {
    return v.is_number_integer() && v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
}

// Missing fields take defaults, while a field that is present with the wrong type, null included,
// fails its check. Only the six fields written at the end survive; anything else in the entry is
// dropped.
Result<ordered_json> NormalizeEntry(const json& e, size_t index, const TitleConfig& title) {
    auto bad = [&](const std::string& what) { return Bad(fmt::format("entry {}: {}", index, what)); };
    if (!e.is_object()) return bad("is not an object");
    json id = e.value("characterId", json(""));
    if (!id.is_string() || !title.FindUnit(id.get<std::string>())) return bad("names a unit this title does not know");
    json level = e.value("level", json(1)), x = e.value("x", json(0)), y = e.value("y", json(0));
    json add = e.value("addTime", json(0.0)), del = e.value("deleteTime", json(0.0));
    if (!IsIntIn(level, 1, title.maxLevel)) return bad(fmt::format("level must be 1 to {}", title.maxLevel));
    if (!IsIntIn(x, 0, PlayLogValidator::kMaxTile) || !IsIntIn(y, 0, PlayLogValidator::kMaxTile))
        return bad(fmt::format("tile must lie in 0 to {}", PlayLogValidator::kMaxTile));
    if (!IsNumberIn(add, 0, PlayLogValidator::kMaxSeconds) || !IsNumberIn(del, 0, PlayLogValidator::kMaxSeconds))
        return bad("times must be seconds from 0 to 3600");
    // A deleteTime of 0 is exempt from the order check: placed at 30 and removed at 20 is refused,
    // but placed at 30 with 0 passes.
    if (del.get<double>() != 0 && del.get<double>() < add.get<double>()) return bad("is removed before it was placed");
    ordered_json out;
    out["characterId"] = id;
    out["level"] = level.get<int64_t>();
    out["x"] = x.get<int64_t>();
    out["y"] = y.get<int64_t>();
    out["addTime"] = add.get<double>();
    out["deleteTime"] = del.get<double>();
    return out;
}

}  // namespace

Result<std::string> PlayLogValidator::Normalize(const std::string& compressedText, const TitleConfig& title) {
    auto text = Expand(compressedText);
    if (!text) return text.error();
    // Measured on the raw text, before the parser builds a tree from it.
    if (RequestFields::NestingDepth(*text) > RequestFields::kMaxDepth) return Bad("is nested too deeply");
    // With exceptions turned off, a syntax error yields a discarded value, which the next line
    // tests.
    json log = json::parse(*text, nullptr, false);
    if (log.is_discarded() || !log.is_object()) return Bad("is not a JSON object");
    // A log without the list counts as one with no deployments and is accepted.
    json list = log.value("deploymentList", json::array());
    if (!list.is_array()) return Bad("has a deploymentList that is not a list");
    if (list.size() > kMaxEntries) return Bad(fmt::format("has {} entries, more than {}", list.size(), kMaxEntries));
    ordered_json out;
    // The player's name, rating and rank are reset whatever the client sent.
    out["playerName"] = "";
    out["playerElo"] = 0;
    out["playerRank"] = 0;
    out["deploymentList"] = ordered_json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        auto entry = NormalizeEntry(list[i], i, title);
        if (!entry) return entry.error();
        out["deploymentList"].push_back(std::move(*entry));
    }
    return StringCompressor::CompressString(out.dump());
}
