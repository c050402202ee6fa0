#pragma once
#include <string>

// Which nicknames a player may choose: at least kMinCharacters characters (code points of the
// UTF-8 text), each a letter or a decimal digit by its Unicode general category (L*, Nd; so Hangul
// and CJK ideographs count) or white space (the Unicode White_Space property). Text that is not
// valid UTF-8 is refused.
class NicknameRule {
public:
    static constexpr int kMinCharacters = 2;

    static bool IsAllowed(const std::string& nickname);
};
