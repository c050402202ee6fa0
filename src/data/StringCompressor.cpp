/*
 * Packs text into a printable form and unpacks it again. Compressing puts a four-byte length in
 * front of the gzip stream and encodes both as Base64; decompressing undoes these steps in reverse
 * order and stops at the first that fails. The Base64 work is done by OpenSSL and the gzip work by
 * zlib, with stricter input checks and an output limit added around them.
 */
#include "data/StringCompressor.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

std::string StringCompressor::Base64Encode(const std::string& bytes) {
    if (bytes.empty()) return "";
    // Each started group of 3 bytes takes 4 characters, so 4 bytes need 8. EVP_EncodeBlock also
    // writes a closing NUL, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                            int(bytes.size()));
    out.resize(size_t(n));
    return out;
}

std::optional<std::string> StringCompressor::Base64Decode(const std::string& text) {
    if (text.empty()) return std::string();
    if (text.size() % 4 != 0) return std::nullopt;
    // Checked here because EVP_DecodeBlock itself tolerates surrounding whitespace.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // Padding may fill only the last two places, and the second to last only if the last is
        // padding too: "QQ==" passes, "QQ=A" does not.
        if (c == '=') ok = i >= text.size() - 2 && (i == text.size() - 1 || text[text.size() - 1] == '=');
        if (!ok) return std::nullopt;
    }
    std::string out(3 * text.size() / 4, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(text.data()),
                            int(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes. For "QQ==" it returns 3, and taking
    // off 2 leaves the single byte "A".
    size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    out.resize(size_t(n) - padding);
    return out;
}

std::string StringCompressor::Gzip(const std::string& bytes) {
    z_stream zs{};
    // 15 window bits + 16: a gzip wrapper with the plain 10-byte header.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The single deflate call below can finish the stream only if all output fits, hence the size
    // from deflateBound.
    std::string out(deflateBound(&zs, uLong(bytes.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::optional<std::string> StringCompressor::Gunzip(const std::string& bytes, size_t maxOutput) {
    // A gzip stream has at least a 10-byte header and an 8-byte trailer, and starts with these two
    // bytes.
    if (bytes.size() < 18 || uint8_t(bytes[0]) != 0x1f || uint8_t(bytes[1]) != 0x8b) return std::nullopt;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    std::string out;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        status = inflate(&zs, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(buffer, sizeof buffer - zs.avail_out);
        // Checked after each chunk, so the text never grows more than one buffer past the limit.
        // The status set here only has to differ from Z_STREAM_END.
        if (out.size() > maxOutput) {
            status = Z_MEM_ERROR;
            break;
        }
        // All input is used up and the buffer still has room, yet the end was not seen, so no
        // further call could make progress.
        if (status == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            status = Z_DATA_ERROR;  // truncated stream
            break;
        }
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

std::string StringCompressor::CompressString(const std::string& text) {
    uint32_t length = uint32_t(text.size());
    std::string bytes;
    // Lowest byte first: a length of 258 is stored as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) bytes.push_back(char((length >> (8 * i)) & 0xFF));
    bytes += Gzip(text);
    return Base64Encode(bytes);
}

std::optional<std::string> StringCompressor::DecompressString(const std::string& compressedText, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto bytes = Base64Decode(compressedText);
    if (!bytes) return fail("not valid Base64");
    if (bytes->size() < 4) return fail("too short for a length prefix");
    uint32_t length = 0;
    // The uint8_t step prevents sign extension; where char is signed, a byte of 0xFF would
    // otherwise set all the higher bits as well.
    for (int i = 0; i < 4; ++i) length |= uint32_t(uint8_t((*bytes)[size_t(i)])) << (8 * i);
    auto text = Gunzip(bytes->substr(4), kMaxDecompressedBytes);
    if (!text) return fail("not a valid gzip stream");
    // The prefix counts the bytes of the text; a shorter stream yields what it holds.
    if (length < text->size()) text->resize(length);
    return text;
}
