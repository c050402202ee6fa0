/*
 * Walks the UTF-8 text with ICU one code point at a time, refusing at the first bad one; only the
 * final count decides about length.
 */
#include "ui/outgame/NicknameRule.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {
bool IsAllowedCharacter(UChar32 c) { return u_isalpha(c) || u_isdigit(c) || u_isUWhiteSpace(c); }
}  // namespace

bool NicknameRule::IsAllowed(const std::string& nickname) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(nickname.data());
    const int32_t length = int32_t(nickname.size());
    int32_t offset = 0;
    int characters = 0;
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        // U8_NEXT moves offset itself and gives a negative c for malformed bytes.
        if (c < 0 || !IsAllowedCharacter(c)) return false;
        ++characters;
    }
    return characters >= kMinCharacters;
}
