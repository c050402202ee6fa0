#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Component.h"

// A culture the game can be shown in.
struct CultureInfo {
    std::string code;         // "en", "ko", "zh-CHS"
    std::string englishName;  // "English", "Korean", "Chinese Simplified"
    std::string nativeName;   // "English", "한국어", "Chinese"
};

// One looked-up text. found is false when the current language has no text for the key; the text
// is then the English text (fallback true) or, when English has none either, the key itself.
struct LocalizedText {
    std::string text;
    bool found = false;
    bool fallback = false;
};

// Texts by key in the current language. Tables are read from the content files
// "locale/<culture>.json" (a flat JSON object of key -> text) the first time a culture is used.
// The service lives on its own object, created by Instance() when missing and kept across scene
// loads, so the current language survives them. Main thread only.
class LocalizationService : public Component {
public:
    static constexpr const char* kDefaultCulture = "en";

    // The live service of the current world, created on first use (object "LocalizationService").
    static LocalizationService* Instance();

    const std::string& CurrentLanguage() const { return currentLanguage_; }
    // Any code is accepted; a culture without a table shows the English texts (logged once).
    void SetCurrentLanguage(const std::string& cultureCode);

    std::string Get(const std::string& key);
    LocalizedText Lookup(const std::string& key);
    // The text of key used as a format: "{0}", "{1}", ... (also "{0:anything}") are replaced by the
    // arguments in order, "{{" and "}}" stand for braces. A bad placeholder (a missing argument, a
    // number beyond size_t, a lone brace) is shown as written; Format logs it once per key and
    // language, FormatText names the first one in *problem. Neither throws.
    std::string Format(const std::string& key, const std::vector<std::string>& args);
    static std::string FormatText(const std::string& format, const std::vector<std::string>& args, std::string* problem = nullptr);

    // ---- cultures
    static const std::vector<std::string>& SupportedCultures();                   // "en", "ko", "zh-CHS"
    static std::optional<CultureInfo> CultureOf(const std::string& cultureCode);  // supported ones only
    // Native name of a language by culture code from the platform's culture data ("ko" -> "한국어").
    static std::string NativeName(const std::string& cultureCode);
    // The supported culture of a locale id such as "ko_KR.UTF-8", "zh-Hant-TW" or "en-US": every
    // Chinese locale maps to "zh-CHS"; languages the game does not support give nothing.
    static std::optional<CultureInfo> SupportedCultureFor(const std::string& localeId);
    // The device's culture (from the system locale) when the game supports it.
    static std::optional<CultureInfo> DeviceCultureIfSupported();

    // ---- the culture's own writing of names and numbers (ICU)
    // The ICU locale of a culture code: "zh-CHS" is Simplified Chinese ("zh-Hans").
    static std::string IcuLocaleId(const std::string& cultureCode);
    // The name of a country or region (ISO 3166-1 code such as "KR") in the culture's language
    // ("KR" in "ko" -> "대한민국"); the code itself when the culture data has no name for it.
    static std::string CountryName(const std::string& regionCode, const std::string& cultureCode);
    // An integer as the culture writes it, with its digit grouping (12345 -> "12,345").
    static std::string FormatNumber(long long value, const std::string& cultureCode);
    std::string Number(long long value) const { return FormatNumber(value, currentLanguage_); }
    // The indexes of texts in the culture's alphabetical order (stable for equal texts).
    static std::vector<size_t> CollationOrder(const std::vector<std::string>& texts, const std::string& cultureCode);

private:
    const std::map<std::string, std::string>& Table(const std::string& culture);

    std::string currentLanguage_ = kDefaultCulture;
    std::map<std::string, std::map<std::string, std::string>> tables_;
    std::set<std::string> warned_;
};
