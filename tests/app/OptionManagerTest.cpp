/*
 * Checks how the player's options are loaded, stored, logged and passed on to the language service
 * and the graphics settings. The fixture installs an in-memory preference store as the default,
 * and a manager added to an object in a World has its values from that moment. What the manager
 * writes is read back from the store by key, and what a test stores beforehand is read back
 * through the manager. Store contents, content root and renderer name must therefore be in place
 * before the manager is created.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "app/OptionManager.h"
#include "platform/BuildInfo.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace {
using LoginModeType = OptionManager::LoginModeType;
using LanguageModeType = OptionManager::LanguageModeType;

struct OptionFixture : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so each one starts with an empty store.
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    World world{0.1f};
    void SetUp() override {
        Log::SetSink({});
        // Log is reached through static calls, so lines recorded by an earlier test would
        // otherwise still be there.
        Log::Clear();
        PreferenceStore::SetDefault(prefs);
    }
    void TearDown() override { PreferenceStore::SetDefault(nullptr); }
    OptionManager* Create() { return world.CreateObject("Managers")->AddComponent<OptionManager>(); }
};
}  // namespace

TEST_F(OptionFixture, FreshInstallHasTheInitialValues) {
    OptionManager* options = Create();
    EXPECT_EQ(OptionManager::Instance(), options);
    // Checked before any getter is called: the values are there as soon as the component has been
    // added.
    EXPECT_TRUE(options->isValueLoaded());
    EXPECT_EQ(options->LoginMode(), LoginModeType::UNSET);
    EXPECT_TRUE(options->IsBGMOn());
    EXPECT_TRUE(options->IsSoundOn());
    EXPECT_TRUE(options->IsVibrationOn());
    EXPECT_EQ(options->Language(), LanguageModeType::en);
    EXPECT_EQ(options->CurrentFlagIdx(), 195);
    // Language() answers en even without a stored pick; this flag tells that fallback from a
    // language really chosen.
    EXPECT_FALSE(options->IsLanguageSelected());
    // without a manifest resource the build names itself: the commit, or the day it was built
    ASSERT_TRUE(options->ManifestData().has_value());
    EXPECT_EQ(options->BuildNumberOrUnknown(), BuildInfo::Build());
    EXPECT_NE(BuildInfo::Build(), "");
    EXPECT_NE(BuildInfo::Build(), "Unknown");
    EXPECT_EQ(BuildInfo::Version(), "1.0.0");
}

TEST_F(OptionFixture, SettersLogAndWriteThrough) {
    OptionManager* options = Create();
    options->SetLoginMode(LoginModeType::PLATFORM_DEFAULT);
    options->SetIsBGMOn(false);
    options->SetIsSoundOn(true);
    options->SetIsVibrationOn(false);
    options->SetLanguage(LanguageModeType::zh_chs);
    Log::Clear();
    options->SetCurrentFlagIdx(12);
    EXPECT_TRUE(Log::Lines().empty());  // the flag setter writes no log line

    EXPECT_EQ(prefs->GetInt("option_login_mode"), 2);
    // The fallback of -1 makes a missing key fail the check, so a 0 here means that the switch was
    // really written.
    EXPECT_EQ(prefs->GetInt("option_is_bgm_on", -1), 0);
    EXPECT_EQ(prefs->GetInt("option_is_sound_on"), 1);
    EXPECT_EQ(prefs->GetInt("option_is_vibration_on", -1), 0);
    EXPECT_EQ(prefs->GetString("option_language_type"), "zh_chs");
    EXPECT_EQ(prefs->GetInt("option_current_flag_idx"), 12);
    EXPECT_TRUE(options->IsLanguageSelected());
    // SetLanguage also switches the language service, which goes by culture code: zh_chs in the
    // store is zh-CHS there.
    EXPECT_EQ(LocalizationService::Instance()->CurrentLanguage(), "zh-CHS");
    EXPECT_EQ(options->Language(), LanguageModeType::zh_chs);
    EXPECT_EQ(options->CurrentFlagIdx(), 12);
}

TEST_F(OptionFixture, SaveLinesNameTheValue) {
    OptionManager* options = Create();
    // Drops whatever was logged while the manager was created, leaving the lines of the calls
    // below.
    Log::Clear();
    options->SaveLoginMode(LoginModeType::GUEST);
    options->SaveBGM(true);
    options->SaveSound(false);
    options->SaveVibration(true);
    options->SaveLanguage(LanguageModeType::ko);
    std::vector<std::string> lines;
    for (const auto& l : Log::Lines()) lines.push_back(l.text);
    // Comparing the whole list also fixes the order and rules out extra lines. Switches are logged
    // as True or False, the login mode by number and the language by name.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"OptionManager.SaveLoginMode: 1", "OptionManager.SaveBGM: True", "OptionManager.SaveSound: False",
                                        "OptionManager.SaveVibration: True", "OptionManager.SaveLanguage: ko"}));
    // SaveLanguage alone does not switch the shown language.
    EXPECT_EQ(LocalizationService::Instance()->CurrentLanguage(), "en");
}

TEST_F(OptionFixture, StoredValuesAreReadOnce) {
    // One stored key and what the manager must then answer. The other keys are absent, so the
    // remaining columns hold the fresh-install values.
    struct Case {
        const char* key;
        int number;  // used when text is null
        const char* text;
        bool bgm, sound, vibration;
        LanguageModeType language;
        LoginModeType login;
    };
    // A switch is on for 1, while 2 and -1 both read as off. Language names must match in case, so
    // ZH_CHS falls back to en just like the unknown fr. Login mode 9 is no known number and reads
    // as UNSET.
    const Case cases[] = {
        {"option_is_bgm_on", 2, nullptr, false, true, true, LanguageModeType::en, LoginModeType::UNSET},
        {"option_is_bgm_on", 1, nullptr, true, true, true, LanguageModeType::en, LoginModeType::UNSET},
        {"option_is_sound_on", 0, nullptr, true, false, true, LanguageModeType::en, LoginModeType::UNSET},
        {"option_is_vibration_on", -1, nullptr, true, true, false, LanguageModeType::en, LoginModeType::UNSET},
        {"option_language_type", 0, "ko", true, true, true, LanguageModeType::ko, LoginModeType::UNSET},
        {"option_language_type", 0, "zh_chs", true, true, true, LanguageModeType::zh_chs, LoginModeType::UNSET},
        {"option_language_type", 0, "ZH_CHS", true, true, true, LanguageModeType::en, LoginModeType::UNSET},
        {"option_language_type", 0, "fr", true, true, true, LanguageModeType::en, LoginModeType::UNSET},
        {"option_login_mode", 1, nullptr, true, true, true, LanguageModeType::en, LoginModeType::GUEST},
        {"option_login_mode", 9, nullptr, true, true, true, LanguageModeType::en, LoginModeType::UNSET},
    };
    for (const auto& c : cases) {
        prefs->DeleteAll();
        if (c.text)
            prefs->SetString(c.key, c.text);
        else
            prefs->SetInt(c.key, c.number);
        // Each row needs a new manager, because an existing one keeps what it loaded and would
        // miss this row's value.
        World local;
        auto* options = local.CreateObject("Managers")->AddComponent<OptionManager>();
        std::string what = std::string(c.key) + "=" + (c.text ? c.text : std::to_string(c.number));
        EXPECT_EQ(options->IsBGMOn(), c.bgm) << what;
        EXPECT_EQ(options->IsSoundOn(), c.sound) << what;
        EXPECT_EQ(options->IsVibrationOn(), c.vibration) << what;
        EXPECT_EQ(options->Language(), c.language) << what;
        EXPECT_EQ(options->LoginMode(), c.login) << what;
        // Read once: later changes in the store are not seen.
        prefs->SetInt("option_is_bgm_on", c.bgm ? 0 : 1);
        EXPECT_EQ(options->IsBGMOn(), c.bgm) << what;
    }
}

TEST_F(OptionFixture, LanguageNamesAndCultureCodes) {
    EXPECT_EQ(OptionManager::CultureCodeOf(LanguageModeType::zh_chs), "zh-CHS");
    EXPECT_EQ(OptionManager::CultureCodeOf(LanguageModeType::ko), "ko");
    EXPECT_EQ(OptionManager::NameOf(LanguageModeType::zh_chs), "zh_chs");
    // The second argument makes the match ignore case: EN is found with true and not with false.
    // Culture codes are not names, so zh-CHS fails even then.
    EXPECT_EQ(OptionManager::LanguageFromName("EN", true), LanguageModeType::en);
    EXPECT_FALSE(OptionManager::LanguageFromName("EN", false));
    EXPECT_FALSE(OptionManager::LanguageFromName("zh-CHS", true));
}

TEST_F(OptionFixture, BuildManifestIsReadWhenPresent) {
    namespace fs = std::filesystem;
    const std::string original = Resources::ContentRoot();
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("brelvak-manifest-" + std::to_string(::getpid()));
    fs::create_directories(root);
    WriteFileText((root / "build_manifest.json").string(),
                  R"({"scmCommitId":"abc123","scmBranch":"main","buildNumber":57,"bundleId":"org.brelvak.game","extra":[1]})");
    Resources::SetContentRoot(root.string());
    // Has to stand between the two SetContentRoot calls. The manifest is read during creation, so
    // the folder can be deleted before the values are checked.
    OptionManager* options = Create();
    Resources::SetContentRoot(original);
    fs::remove_all(root);
    ASSERT_TRUE(options->ManifestData().has_value());
    EXPECT_EQ(options->ManifestData()->scmCommitId, "abc123");
    // A JSON number is kept as text, 57 as "57". A field absent from the file, such as
    // xcodeVersion, stays empty, and the unused "extra" array does not stop the rest from being
    // read.
    EXPECT_EQ(options->ManifestData()->buildNumber, "57");
    EXPECT_EQ(options->ManifestData()->bundleId, "org.brelvak.game");
    EXPECT_EQ(options->ManifestData()->xcodeVersion, "");
    EXPECT_EQ(options->BuildNumberOrUnknown(), "57");
}

// The graphics quality: Low on a software renderer until the player picks one, the pick kept and
// drawn at; an unknown stored number counts as no pick.
TEST_F(OptionFixture, GraphicsQualityFollowsTheRendererUntilChosen) {
    struct Case {
        const char* renderer;
        std::optional<int> stored;
        GraphicsQuality expected;
    };
    // Software renderers are recognised by name whatever the case, as SWRAST shows, but LLVM alone
    // does not count: the Radeon name contains it and still gets High. A stored 2 or 1 wins over
    // the renderer. With the unknown 7, llvmpipe decides and the result is Low.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", std::nullopt, GraphicsQuality::Low},
        {"softpipe", std::nullopt, GraphicsQuality::Low},
        {"Mesa X11 SWRAST", std::nullopt, GraphicsQuality::Low},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", std::nullopt, GraphicsQuality::High},
        {"", std::nullopt, GraphicsQuality::High},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, GraphicsQuality::High},
        {"Mesa Intel(R) UHD Graphics 620", 1, GraphicsQuality::Medium},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 7, GraphicsQuality::Low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.renderer) + " stored " + (c.stored ? std::to_string(*c.stored) : "none"));
        prefs->DeleteAll();
        if (c.stored) prefs->SetInt(OptionManager::kGraphicsQualityKey, *c.stored);
        GraphicsSettings::SetRendererName(c.renderer);
        World local;
        auto* options = local.CreateObject("Managers")->AddComponent<OptionManager>();
        EXPECT_EQ(options->Graphics(), c.expected);
        EXPECT_EQ(GraphicsSettings::Quality(), c.expected);  // the scene is drawn at it
    }
    // The last row left 7 in the store and llvmpipe as the renderer, so this manager starts at Low
    // and Medium is a real change.
    World local;
    auto* options = local.CreateObject("Managers")->AddComponent<OptionManager>();
    options->SetGraphics(GraphicsQuality::Medium);
    EXPECT_EQ(prefs->GetInt(OptionManager::kGraphicsQualityKey), 1);
    EXPECT_EQ(GraphicsSettings::Quality(), GraphicsQuality::Medium);
    EXPECT_TRUE(Log::Contains("OptionManager.SaveGraphics: 1"));
    // GraphicsSettings is static and outlives the fixture, so its name and quality are set back
    // for later tests.
    GraphicsSettings::SetRendererName("");
    GraphicsSettings::SetQuality(GraphicsQuality::High);
}
