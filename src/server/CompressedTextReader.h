#pragma once
#include <string>

#include "server/ServiceError.h"

// Reads texts that clients send in the compressed text form (Base64 of a 4-byte little-endian
// length and a gzip stream of the UTF-8 text) within the server's limits, so that a small request
// cannot expand into a large one. Refused (400, naming `what`): text over kMaxCompressedChars, not
// Base64 of a length and a gzip stream, expanding beyond kMaxExpandedBytes or to another length than
// its prefix says, or JSON nested deeper than the request limit.
class CompressedTextReader {
public:
    static constexpr size_t kMaxCompressedChars = 128 * 1024;
    static constexpr size_t kMaxExpandedBytes = 1024 * 1024;

    // The expanded text; `what` names the member in the refusal ("gameComplete: battle record").
    static Result<std::string> Expand(const std::string& compressedText, const std::string& what);
};
