/*
 * Judges display names in one pass over their code points, then compares the folded nickname with
 * the reserved ones. Reserved names are folded once at construction by the same function, so both
 * sides of the comparison have the same form.
 */
#include "server/DisplayNameRule.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace {
// Strips a "#NNNN" tail (four ASCII digits) from a reserved name as the title spells it.
std::string WithoutTail(const std::string& name) {
    // In "Name#1234" (9 bytes) the '#' is at index 4 and the digits start at 5. The size test
    // comes first because size() is unsigned and the subtraction would wrap.
    if (name.size() >= 5 && name[name.size() - 5] == '#' && name.find_first_not_of("0123456789", name.size() - 4) == std::string::npos)
        return name.substr(0, name.size() - 5);
    return name;
}
}  // namespace

DisplayNameRule::DisplayNameRule(const std::vector<std::string>& reserved) {
    for (const std::string& r : reserved) reserved_.push_back(Folded(WithoutTail(r)));
}

std::string DisplayNameRule::Folded(const std::string& nickname) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(nickname);
    icu::UnicodeString folded = U_SUCCESS(status) ? fold->normalize(text, status) : text;
    // When ICU cannot fold, the text is compared as written, with only its white space removed.
    if (U_FAILURE(status)) folded = text;
    icu::UnicodeString compact;
    for (int32_t i = 0; i < folded.length();) {
        UChar32 c = folded.char32At(i);
        if (!u_isUWhiteSpace(c)) compact.append(c);
        // A code point beyond U+FFFF takes two UTF-16 units, so the step is 1 or 2.
        i += U16_LENGTH(c);
    }
    std::string out;
    compact.toUTF8String(out);
    return out;
}

std::string DisplayNameRule::Problem(const std::string& displayName) const {
    if (displayName.size() < 5 || displayName[displayName.size() - 5] != '#' ||
        displayName.find_first_not_of("0123456789", displayName.size() - 4) != std::string::npos)
        return "the name must end in \"#\" and four digits";
    std::string nickname = displayName.substr(0, displayName.size() - 5);
    const auto* bytes = reinterpret_cast<const uint8_t*>(nickname.data());
    const int32_t length = int32_t(nickname.size());
    int32_t offset = 0;
    int characters = 0, visible = 0;
    while (offset < length) {
        UChar32 c = 0;
        // U8_NEXT moves offset past the sequence it read and sets c negative when that sequence is
        // malformed.
        U8_NEXT(bytes, offset, length, c);
        if (c < 0) return "the name is not valid UTF-8";
        // The letter test alone is not enough: a Hangul filler such as U+3164 is a letter by
        // category yet shows nothing.
        if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL))
            return "the name holds an invisible or direction-changing character";
        bool letterOrDigit = u_isalpha(c) || u_isdigit(c);
        if (!letterOrDigit && !u_isUWhiteSpace(c)) return "the name may hold only letters, digits and spaces";
        visible += letterOrDigit;
        ++characters;
    }
    // Counts code points, not bytes: "é" as one code point is two bytes but one character.
    if (characters < kMinCharacters || characters > kMaxCharacters)
        return "the name must have " + std::to_string(kMinCharacters) + " to " + std::to_string(kMaxCharacters) +
               " characters before its tail";
    if (visible == 0) return "the name has no letter or digit";
    std::string folded = Folded(nickname);
    for (const std::string& r : reserved_)
        if (folded == r) return "the name is reserved";
    return "";
}
