/*
 * Checks text localization from two sides: the shipped JSON tables, read straight from resources,
 * and the service that looks texts up, formats them and maps locales. Tests that go through
 * Instance() build a World first, and the language they set holds for the calls that follow, so
 * the order of steps inside them matters. The formatting, culture, number and sorting helpers are
 * static and take what they need as arguments, so their tests run without a World.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

TEST(LocalizationService, ShippedTablesHoldTheSameKeysInEveryCulture) {
    // A table that can't be loaded becomes the text "null", and malformed JSON parses to a
    // discarded value because exceptions are off. Neither is an object, so both end at the next
    // assertion instead of throwing.
    auto english = nlohmann::json::parse(Resources::LoadText("locale/en").value_or("null"), nullptr, false);
    ASSERT_TRUE(english.is_object());
    for (const std::string culture : {"ko", "zh-CHS"}) {
        auto table = nlohmann::json::parse(Resources::LoadText("locale/" + culture).value_or("null"), nullptr, false);
        ASSERT_TRUE(table.is_object()) << culture;
        for (auto& [key, value] : english.items()) {
            // This has to stop the test before table[key] runs: operator[] on a mutable JSON
            // object inserts a null for an absent key, which would also change the size compared
            // below.
            ASSERT_TRUE(table.contains(key)) << culture << " lacks " << key;
            EXPECT_TRUE(table[key].is_string() && !table[key].get<std::string>().empty()) << culture << " " << key;
        }
        // Every English key is known to be present by now, so equal sizes mean the culture has no
        // extra keys either.
        EXPECT_EQ(table.size(), english.size()) << culture;
    }
    for (const char* key : {"UI.Message.cost_limit", "UI.Message.need_select_to_deploy", "UI.Message.deploy_team_1",
                            "UI.Message.deploy_team_2", "UI.Message.ad_only_once", "UI.Message.no_ad_avail", "UI.Message.network",
                            "UI.Message.below_min_version", "UI.Message.in_maintenence"})
        EXPECT_TRUE(english.contains(key)) << key;
}

TEST(LocalizationService, TextsFollowTheCurrentLanguageAndFallBack) {
    Log::SetSink({});
    World world;
    LocalizationService* service = LocalizationService::Instance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(LocalizationService::Instance(), service);
    EXPECT_EQ(service->CurrentLanguage(), "en");
    EXPECT_EQ(service->Get("UI.Message.quit_check"), "Do you want to quit the game?");
    service->SetCurrentLanguage("ko");
    EXPECT_EQ(service->Get("UI.Message.quit_check"), "게임을 종료하시겠습니까?");
    service->SetCurrentLanguage("zh-CHS");
    EXPECT_EQ(service->Get("UI.Message.quit_check"), "确定要退出游戏吗？");

    // A key that no table holds comes back as its own text, with both flags false.
    LocalizedText missing = service->Lookup("Unit.NoSuchUnit");
    EXPECT_EQ(missing.text, "Unit.NoSuchUnit");
    EXPECT_FALSE(missing.found);
    EXPECT_FALSE(missing.fallback);

    service->SetCurrentLanguage("fr");  // no table: English texts, marked as fallback
    // The found flag speaks for the current language only. A text borrowed from English has found
    // false and fallback true, which tells it apart from an unknown key, where both are false.
    LocalizedText fallback = service->Lookup("UI.Message.quit_check");
    EXPECT_EQ(fallback.text, "Do you want to quit the game?");
    EXPECT_TRUE(fallback.fallback);
    EXPECT_FALSE(fallback.found);
}

TEST(LocalizationService, ServiceSurvivesSceneLoads) {
    World world;
    world.RegisterScene("Outgame", [](World&, Scene&) {});
    // Korean differs from the "en" that the test above finds at the start, so a service rebuilt by
    // the scene load would show here.
    LocalizationService::Instance()->SetCurrentLanguage("ko");
    world.LoadScene("Outgame");
    world.Step();
    EXPECT_EQ(LocalizationService::Instance()->CurrentLanguage(), "ko");
}

TEST(LocalizationService, FormatReplacesNumberedMarkersAndShowsBadOnesAsWritten) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
        const char* problem;  // "" when every placeholder is good
    };
    // A bad placeholder stays as written while good ones after it are still replaced. The part
    // after a colon is dropped, doubled braces give single ones, and leading zeros don't count, so
    // {000001} takes argument 1. Offsets count from 0 in the format: the brace in "open { brace"
    // is at 5. 18446744073709551615 is the largest unsigned 64-bit value, so it merely lacks an
    // argument; one more is too large.
    const Case cases[] = {
        {"Thank you! You received {0} coins.", {"500"}, "Thank you! You received 500 coins.", ""},
        {"{1} and {0}", {"a", "b"}, "b and a", ""},
        {"{0:yyyy-MM-dd}", {"2018-03-05"}, "2018-03-05", ""},
        {"{{0}} {0}", {"x"}, "{0} x", ""},
        {"{000001}", {"a", "b"}, "b", ""},
        {"{2} stays", {"a"}, "{2} stays", "a placeholder {2} without its argument at 0"},
        {"open { brace", {"a"}, "open { brace", "a brace that opens no placeholder at 5"},
        {"{x}", {"a"}, "{x}", "a brace that opens no placeholder at 0"},
        {"FREE x{99999999999999999999}", {"a"}, "FREE x{99999999999999999999}", "a placeholder number too large at 6"},
        {"{18446744073709551616:x} {0}", {"a"}, "{18446744073709551616:x} a", "a placeholder number too large at 0"},
        {"{18446744073709551615}", {"a"}, "{18446744073709551615}", "a placeholder {18446744073709551615} without its argument at 0"},
        {"{0", {"a"}, "{0", "a placeholder without its closing brace at 0"},
        {"{0:x", {"a"}, "{0:x", "a placeholder without its closing brace at 0"},
        {"{", {"a"}, "{", "a brace that opens no placeholder at 0"},
        {"a } b {0}", {"x"}, "a } b x", "a closing brace that closes no placeholder at 2"},
        {"}", {}, "}", "a closing brace that closes no placeholder at 0"},
    };
    for (const auto& c : cases) {
        // Declared afresh for each case, so a good format must leave it empty and no earlier
        // problem can leak in.
        std::string problem;
        EXPECT_EQ(LocalizationService::FormatText(c.format, c.args, &problem), c.expected) << c.format;
        EXPECT_EQ(problem, c.problem) << c.format;
    }
}

TEST(LocalizationService, ABadPlaceholderIsLoggedOncePerKey) {
    Log::SetSink({});
    // The log is shared by the whole process, so lines left by earlier tests would spoil the count
    // below.
    Log::Clear();
    World world;
    LocalizationService* service = LocalizationService::Instance();
    // a key with no text formats its own name; two keys with the same bad text are logged apart
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(service->Format("FREE x{99999999999999999999}", {"1"}), "FREE x{99999999999999999999}");
        EXPECT_EQ(service->Format("Other {7}", {"1"}), "Other {7}");
    }
    EXPECT_EQ(service->Format("UI.Message.quit_check", {}), "Do you want to quit the game?");
    int logged = 0;
    // rfind with position 0 matches only at the start of the line, making it a prefix test. Six
    // bad calls, three for each of two keys, must leave two such lines.
    for (const auto& line : Log::Lines())
        if (line.text.rfind("LocalizationService.Format: ", 0) == 0) ++logged;
    EXPECT_EQ(logged, 2);
    EXPECT_TRUE(Log::Contains("the en text of FREE x{99999999999999999999} has a placeholder number too large at 6"));
    EXPECT_TRUE(Log::Contains("the en text of Other {7} has a placeholder {7} without its argument at 6"));
}

TEST(LocalizationService, LocaleIdsMapToSupportedCultures) {
    struct Case {
        const char* localeId;
        const char* culture;  // "" for none
    };
    // Either separator works and an encoding suffix is ignored. Traditional Chinese locales also
    // get zh-CHS, the one Chinese culture here, while unsupported languages, "C", "POSIX" and an
    // empty id get none.
    const Case cases[] = {
        {"en_US.UTF-8", "en"},
        {"en-GB", "en"},
        {"ko_KR.UTF-8", "ko"},
        {"ko", "ko"},
        {"zh_CN.UTF-8", "zh-CHS"},
        {"zh_TW.UTF-8", "zh-CHS"},
        {"zh-Hant-HK", "zh-CHS"},
        {"zh-Hans", "zh-CHS"},
        {"fr_FR.UTF-8", ""},
        {"ja_JP", ""},
        {"C", ""},
        {"POSIX", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto culture = LocalizationService::SupportedCultureFor(c.localeId);
        EXPECT_EQ(culture ? culture->code : "", c.culture) << c.localeId;
    }
    auto chinese = LocalizationService::SupportedCultureFor("zh_TW");
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->englishName, "Chinese Simplified");
    EXPECT_EQ(chinese->nativeName, "Chinese");
    EXPECT_EQ(LocalizationService::NativeName("ko"), "한국어");
    EXPECT_EQ(LocalizationService::NativeName("en"), "English");
}

TEST(LocalizationCultures, NumbersAndNamesAreWrittenAsEachLanguageWritesThem) {
    for (const char* culture : {"en", "ko", "zh-CHS"}) {
        EXPECT_EQ(LocalizationService::FormatNumber(12500, culture), "12,500") << culture;
        EXPECT_EQ(LocalizationService::FormatNumber(-7, culture), "-7") << culture;
    }
    EXPECT_EQ(LocalizationService::CountryName("JP", "en"), "Japan");
    EXPECT_EQ(LocalizationService::CountryName("JP", "ko"), "일본");
    EXPECT_EQ(LocalizationService::CountryName("JP", "zh-CHS"), "日本");
    EXPECT_EQ(LocalizationService::CountryName("", "ko"), "");

    // the language's own alphabetical order: Hangul syllables for Korean, pinyin for Chinese
    const std::vector<std::string> korean{"프랑스", "가나", "독일"};
    // The result lists input indexes in sorted order: {1, 2, 0} puts 가나 first, then 독일, then 프랑스.
    EXPECT_EQ(LocalizationService::CollationOrder(korean, "ko"), (std::vector<size_t>{1, 2, 0}));
    const std::vector<std::string> chinese{"法国", "德国", "阿根廷"};  // fa, de, a
    // Plain code point order would give {1, 0, 2} here, so this shows that pinyin is used.
    EXPECT_EQ(LocalizationService::CollationOrder(chinese, "zh-CHS"), (std::vector<size_t>{2, 1, 0}));
    const std::vector<std::string> english{"bolivia", "Austria", "Åland"};
    // Å sorts as a form of A, and "l" comes before "u", so Åland precedes Austria. Comparing bytes
    // would put it last.
    EXPECT_EQ(LocalizationService::CollationOrder(english, "en"), (std::vector<size_t>{2, 1, 0}));
}

// Chinese texts punctuate with the full-width marks (，：？！（）), not the ASCII ones.
TEST(LocalizationService, ChineseTextsUseFullWidthPunctuation) {
    auto table = nlohmann::json::parse(Resources::LoadText("locale/zh-CHS").value_or("null"), nullptr, false);
    ASSERT_TRUE(table.is_object());
    int chinese = 0;
    for (auto& [key, value] : table.items()) {
        const std::string text = value.get<std::string>();
        // A CJK ideograph in UTF-8 starts with a byte from E4 to E9.
        const bool hasChinese = std::any_of(text.begin(), text.end(), [](char c) {
            // Plain char may be signed, and then bytes from 0x80 up would be negative and never
            // reach 0xE4.
            const auto b = static_cast<unsigned char>(c);
            return b >= 0xE4 && b <= 0xE9;
        });
        // Texts without an ideograph may keep ASCII punctuation. Full-width marks start with byte
        // EF, so they don't count as Chinese by themselves.
        if (!hasChinese) continue;
        ++chinese;
        EXPECT_EQ(text.find_first_of(",:?!()"), std::string::npos) << key << ": " << text;
    }
    // Guards against passing with nothing checked, as would happen if the ideograph test matched
    // no text.
    EXPECT_GT(chinese, 100);
}
