#pragma once
#include <string>

#include "server/ServiceError.h"

class TitleConfig;

// Checks a play log reported by a client (compressed text form: Base64 of a 4-byte little-endian
// length and a gzip stream of the JSON text) and returns the form kept for other players: the
// same deployments re-encoded, with the player fields emptied and unknown keys dropped.
// Refused (400): text that does not decode, expands beyond the limit, is not a play log, holds
// more entries than the limit, names a unit the title does not know, or has a level, tile or
// time out of range.
class PlayLogValidator {
public:
    static constexpr size_t kMaxCompressedChars = 128 * 1024;
    static constexpr size_t kMaxJsonBytes = 1024 * 1024;
    static constexpr size_t kMaxEntries = 2000;
    static constexpr int kMaxTile = 255;          // tile indexes run 0..kMaxTile
    static constexpr double kMaxSeconds = 3600.0;  // addTime and deleteTime run 0..kMaxSeconds

    static Result<std::string> Normalize(const std::string& compressedText, const TitleConfig& title);
};
