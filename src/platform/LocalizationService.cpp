/*
 * Finds texts by key, fills in their placeholders, and uses ICU for culture names, numbers and
 * sorting. Format gets its text through Get and Lookup, which read the tables that Table loads on
 * first use, and then passes it to FormatText. Missing data degrades in steps, from the current
 * language to English to the key itself, with a logged warning instead of a failure. The current
 * language, the loaded tables and the set of warnings already given are shared by the instance
 * methods without a lock; the static culture helpers use none of them.
 */
#include "platform/LocalizationService.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <numeric>

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace {
std::string Lower(std::string text) {
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string SystemLocaleId() {
    // POSIX order of precedence for messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so LC_ALL="" lets LC_MESSAGES decide. ICU's default
        // is asked only when all three give nothing.
        if (value && *value) return value;
    }
    return icu::Locale::getDefault().getName();
}
}  // namespace

LocalizationService* LocalizationService::Instance() {
    World& world = World::Current();
    if (auto* service = world.Instance<LocalizationService>()) return service;
    GameObject* object = world.CreateObject("LocalizationService");
    world.DontDestroyOnLoad(object);
    return object->AddComponent<LocalizationService>();
}

void LocalizationService::SetCurrentLanguage(const std::string& cultureCode) {
    // An unsupported code is stored as it stands; its table then comes out empty unless a content
    // file exists for it, and Lookup falls back to English.
    currentLanguage_ = cultureCode.empty() ? kDefaultCulture : cultureCode;
    if (!CultureOf(currentLanguage_))
        Log::Warning("LocalizationService.SetCurrentLanguage: no table for " + currentLanguage_ + ", English texts are shown");
}

// The returned reference stays valid while other cultures are loaded, because std::map does not
// move its elements. Lookup relies on this when it holds two tables at once.
const std::map<std::string, std::string>& LocalizationService::Table(const std::string& culture) {
    auto cached = tables_.find(culture);
    if (cached != tables_.end()) return cached->second;
    // The entry is made before loading, so a failed load leaves an empty table in the cache and
    // the file is neither read nor reported again.
    auto& table = tables_[culture];
    auto text = Resources::LoadText("locale/" + culture);
    if (!text) {
        // Only a supported culture is expected to have a file; for other codes SetCurrentLanguage
        // has already warned.
        if (CultureOf(culture)) Log::Error("LocalizationService: missing content file locale/" + culture + ".json");
        return table;
    }
    // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
    // ends in the branch below.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        Log::Error("LocalizationService: locale/" + culture + ".json is not a JSON object of texts");
        return table;
    }
    for (auto& [key, value] : json.items()) {
        // One bad value costs only its own key; the other texts are still loaded.
        if (value.is_string())
            table[key] = value.get<std::string>();
        else
            Log::Error("LocalizationService: locale/" + culture + ".json: the value of " + key + " is not a text");
    }
    return table;
}

LocalizedText LocalizationService::Lookup(const std::string& key) {
    const auto& current = Table(currentLanguage_);
    if (auto it = current.find(key); it != current.end()) return {it->second, true, false};
    // When the current language is English this is the same table, so the second search misses too
    // and the key itself is returned.
    const auto& english = Table(kDefaultCulture);
    auto it = english.find(key);
    // insert reports true only for a new entry, which limits the warning to one per language and
    // key, however often the text is drawn.
    if (warned_.insert(currentLanguage_ + "\n" + key).second)
        Log::Warning("LocalizationService.Get: no " + currentLanguage_ + " text for " + key);
    if (it != english.end()) return {it->second, false, true};
    return {key, false, false};
}

std::string LocalizationService::Get(const std::string& key) { return Lookup(key).text; }

std::string LocalizationService::Format(const std::string& key, const std::vector<std::string>& args) {
    std::string problem;
    std::string text = FormatText(Get(key), args, &problem);
    // The "format" prefix keeps these entries apart from Lookup's, so a key can be reported once
    // for each kind of trouble. The set is touched only when there is a problem.
    if (!problem.empty() && warned_.insert("format\n" + currentLanguage_ + "\n" + key).second)
        Log::Warning("LocalizationService.Format: the " + currentLanguage_ + " text of " + key + " has " + problem +
                     "; it is shown as written");
    return text;
}

namespace {
// The placeholder that opens at format[open] ('{'): its argument's index and the position of its
// '}', or why it is none.
struct Placeholder {
    size_t index = 0;
    // Stays npos when no closing brace was found. It can be set along with a problem, and
    // FormatText then shows the whole placeholder.
    size_t close = std::string::npos;
    const char* problem = nullptr;
};

// Skips the digits, finds the closing brace, and only then converts the number. For "{0:N2}" at
// position 0, digits stops at 2 on the colon and close becomes 5.
Placeholder ReadPlaceholder(const std::string& format, size_t open) {
    Placeholder p;
    size_t digits = open + 1;
    while (digits < format.size() && std::isdigit(static_cast<unsigned char>(format[digits]))) ++digits;
    // Catches "{}" and "{name}": a placeholder must start with a digit.
    if (digits == open + 1) {
        p.problem = "a brace that opens no placeholder";
        return p;
    }
    if (digits < format.size() && format[digits] == '}')
        p.close = digits;
    else if (digits < format.size() && format[digits] == ':')
        p.close = format.find('}', digits);
    // Also reached by "{0 }", where the digits are followed by neither a brace nor a colon.
    if (p.close == std::string::npos) {
        p.problem = "a placeholder without its closing brace";
        return p;
    }
    // from_chars reports overflow instead of throwing. close is already set by then, so the caller
    // can still copy the placeholder whole.
    auto [end, ec] = std::from_chars(format.data() + open + 1, format.data() + digits, p.index);
    if (ec != std::errc() || end != format.data() + digits) p.problem = "a placeholder number too large";
    return p;
}
}  // namespace

std::string LocalizationService::FormatText(const std::string& format, const std::vector<std::string>& args, std::string* problem) {
    std::string out;
    // Keeps the first problem only; the position is a byte offset into format.
    auto note = [&](const std::string& what, size_t at) {
        if (problem && problem->empty()) *problem = what + " at " + std::to_string(at);
    };
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as the literal
        // "{0}".
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            if (c == '}') note("a closing brace that closes no placeholder", i);
            out += c;
            continue;
        }
        const Placeholder p = ReadPlaceholder(format, i);
        if (!p.problem && p.index < args.size()) {
            // The argument goes in as it is: whatever follows a colon is ignored, and braces
            // inside the argument are not expanded, since scanning resumes after the placeholder.
            out += args[p.index];
            i = p.close;
            continue;
        }
        note(p.problem ? p.problem : "a placeholder {" + std::to_string(p.index) + "} without its argument", i);
        // shown as written: the whole placeholder when it closes, else only its brace
        const size_t shownEnd = p.close == std::string::npos ? i : p.close;
        // With two arguments, "{7} left" copies "{7}" in one piece, while "{x" copies only the
        // brace and leaves the x to the next pass.
        out.append(format, i, shownEnd - i + 1);
        i = shownEnd;
    }
    return out;
}

// ---------------------------------------------------------------- cultures

const std::vector<std::string>& LocalizationService::SupportedCultures() {
    // Each code listed here needs its own branch in CultureOf, which otherwise treats it as
    // unsupported.
    static const std::vector<std::string> cultures{"en", "ko", "zh-CHS"};
    return cultures;
}

std::optional<CultureInfo> LocalizationService::CultureOf(const std::string& cultureCode) {
    if (cultureCode == "en") return CultureInfo{"en", "English", NativeName("en")};
    if (cultureCode == "ko") return CultureInfo{"ko", "Korean", NativeName("ko")};
    if (cultureCode == "zh-CHS") return CultureInfo{"zh-CHS", "Chinese Simplified", "Chinese"};
    return std::nullopt;
}

std::string LocalizationService::NativeName(const std::string& cultureCode) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(cultureCode.c_str(), status);
    if (U_FAILURE(status)) return cultureCode;
    icu::UnicodeString name;
    // The locale is passed twice, as the language to name and as the language to name it in, so
    // the result is the language's own name for itself.
    locale.getDisplayName(locale, name);
    std::string utf8;
    name.toUTF8String(utf8);
    return utf8.empty() ? cultureCode : utf8;
}

std::optional<CultureInfo> LocalizationService::SupportedCultureFor(const std::string& localeId) {
    std::string id = localeId.substr(0, localeId.find_first_of(".@"));  // drop ".UTF-8" and "@modifier"
    // "C" and "POSIX" name no language, so they must not pass for a supported culture.
    if (id.empty() || id == "C" || id == "POSIX") return std::nullopt;
    // This constructor accepts both "ko_KR" and "en-US"; only the language part is used below, so
    // region and script make no difference.
    icu::Locale locale(id.c_str());
    std::string language = Lower(locale.getLanguage());
    if (language == "zh") return CultureOf("zh-CHS");
    if (language == "en") return CultureOf("en");
    if (language == "ko") return CultureOf("ko");
    return std::nullopt;
}

std::optional<CultureInfo> LocalizationService::DeviceCultureIfSupported() { return SupportedCultureFor(SystemLocaleId()); }

// ---------------------------------------------------------------- names and numbers

std::string LocalizationService::IcuLocaleId(const std::string& cultureCode) {
    if (cultureCode == "zh-CHS") return "zh-Hans";
    return cultureCode.empty() ? std::string(kDefaultCulture) : cultureCode;
}

namespace {
// A code that is no valid language tag yields English, so callers always get a locale they can
// use.
icu::Locale IcuLocale(const std::string& cultureCode) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(LocalizationService::IcuLocaleId(cultureCode).c_str(), status);
    return U_FAILURE(status) ? icu::Locale::getEnglish() : locale;
}

std::string Utf8(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}
}  // namespace

std::string LocalizationService::CountryName(const std::string& regionCode, const std::string& cultureCode) {
    if (regionCode.empty()) return regionCode;
    // A locale with a region and no language, enough for ICU to look up the country's name.
    icu::Locale region("", regionCode.c_str());
    icu::UnicodeString name;
    region.getDisplayCountry(IcuLocale(cultureCode), name);
    std::string utf8 = Utf8(name);
    return utf8.empty() ? regionCode : utf8;
}

std::string LocalizationService::FormatNumber(long long value, const std::string& cultureCode) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(IcuLocale(cultureCode), status));
    // Without a formatter the number is still shown, as plain digits without grouping.
    if (U_FAILURE(status) || !format) return std::to_string(value);
    icu::UnicodeString text;
    // The cast picks the 64-bit overload; where int64_t is long, a bare long long would be
    // ambiguous between the overloads.
    format->format(int64_t(value), text);
    return Utf8(text);
}

// Sorts indexes and leaves the texts alone: in English, {"b", "a", "c"} gives {1, 0, 2}, so a
// caller can reorder parallel lists the same way.
std::vector<size_t> LocalizationService::CollationOrder(const std::vector<std::string>& texts, const std::string& cultureCode) {
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(IcuLocale(cultureCode), status));
    if (U_FAILURE(status) || !collator) {
        // Without a collator the order is by bytes, which still gives a fixed result.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return texts[a] < texts[b]; });
        return order;
    }
    std::vector<icu::UnicodeString> keys;
    // Converted once up front, not in every comparison; keys[i] belongs to texts[i].
    for (const std::string& text : texts) keys.push_back(icu::UnicodeString::fromUTF8(text));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // A fresh status for each comparison, because ICU calls do nothing when handed one that
        // already holds a failure.
        UErrorCode s = U_ZERO_ERROR;
        return collator->compare(keys[a], keys[b], s) == UCOL_LESS;
    });
    return order;
}
