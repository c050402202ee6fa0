#pragma once
#include <optional>
#include <string>

// The compressed text form of play logs: Base64 (standard alphabet, "=" padding, no line breaks)
// of a 4-byte little-endian byte count of the UTF-8 text followed by a gzip stream of it.
class StringCompressor {
public:
    static std::string CompressString(const std::string& text);
    // Empty optional, with the reason in *error, when the text is not valid Base64 or gzip.
    static std::optional<std::string> DecompressString(const std::string& compressedText, std::string* error = nullptr);

    static std::string Base64Encode(const std::string& bytes);
    static std::optional<std::string> Base64Decode(const std::string& text);
    static std::string Gzip(const std::string& bytes);
    static std::optional<std::string> Gunzip(const std::string& bytes, size_t maxOutput);

    // Upper bound on a decompressed text, against archives that expand without end.
    static constexpr size_t kMaxDecompressedBytes = 16u << 20;
};
