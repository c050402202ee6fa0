/*
 * Turns a client's compressed text back into plain text, testing each stage before the next one
 * spends work on it.
 */
#include "server/CompressedTextReader.h"

#include <fmt/format.h>
#include <cstdint>

#include "data/StringCompressor.h"
#include "server/RequestFields.h"

Result<std::string> CompressedTextReader::Expand(const std::string& text, const std::string& what) {
    auto bad = [&](const std::string& why) { return ServiceError::BadRequest(what + " " + why); };
    if (text.size() > kMaxCompressedChars) return bad(fmt::format("is {} characters long, more than {}", text.size(), kMaxCompressedChars));
    auto bytes = StringCompressor::Base64Decode(text);
    if (!bytes || bytes->size() < 4) return bad("is not Base64 of a length and a gzip stream");
    // Little-endian: the bytes 10 27 00 00 (hex) give 0x2710, or 10000. The casts through uint8_t
    // keep bytes above 127 from turning negative where char is signed.
    uint32_t length = uint32_t(uint8_t((*bytes)[0])) | uint32_t(uint8_t((*bytes)[1])) << 8 | uint32_t(uint8_t((*bytes)[2])) << 16 |
                      uint32_t(uint8_t((*bytes)[3])) << 24;
    if (length > kMaxExpandedBytes) return bad(fmt::format("claims {} bytes, more than the limit", length));
    // The prefix is only the sender's claim, so the limit is passed to Gunzip as well.
    auto expanded = StringCompressor::Gunzip(bytes->substr(4), kMaxExpandedBytes);
    if (!expanded) return bad("does not hold a valid gzip stream within the size limit");
    if (expanded->size() != length) return bad("length prefix does not match its contents");
    if (RequestFields::NestingDepth(*expanded) > RequestFields::kMaxDepth) return bad("is nested too deeply");
    return *expanded;
}
