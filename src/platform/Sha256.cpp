/*
 * Hashes the bytes with OpenSSL's one-shot digest and writes each digest byte as two hex digits,
 * high half first: 0x3f becomes "3f".
 */
#include "platform/Sha256.h"

#include <openssl/evp.h>

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}
