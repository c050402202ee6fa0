#pragma once
#include <string>
#include <vector>

// Which display names the server stores: the game's nickname followed by the "#NNNN" tail the
// game appends (four ASCII digits). The nickname has kMinCharacters to kMaxCharacters code points
// of valid UTF-8, each a letter or decimal digit by its Unicode general category (L*, Nd) or white
// space (White_Space), and at least one of them a letter or digit. Refused besides: invisible
// code points (Default_Ignorable_Code_Point: bidirectional controls U+202A..U+202E,
// U+2066..U+2069, U+200E/F, zero-width characters, Hangul fillers) and reserved nicknames,
// compared after NFKC case folding with white space removed.
class DisplayNameRule {
public:
    static constexpr int kMinCharacters = 2;
    static constexpr int kMaxCharacters = 20;

    // Reserved nicknames (without a tail; a tail on them is ignored).
    explicit DisplayNameRule(const std::vector<std::string>& reserved);

    // Empty when `displayName` may be stored, else why not (for a 400's message).
    std::string Problem(const std::string& displayName) const;

private:
    // NFKC case folding without white space: the form reserved names are compared in.
    static std::string Folded(const std::string& nickname);

    std::vector<std::string> reserved_;  // folded
};
