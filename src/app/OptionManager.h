#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/SignInChoice.h"
#include "platform/Component.h"
#include "platform/render/GraphicsQuality.h"

class PreferenceStore;

// The player's local settings, kept in the PreferenceStore and read once per run (when the manager
// is created, or earlier by any getter); afterwards the fields are authoritative and every setter
// writes through at once. Also holds the optional build information. Application-wide manager:
// OptionManager::Instance().
class OptionManager : public Component, public SignInChoice {
public:
    enum class LoginModeType { UNSET = 0, GUEST = 1, PLATFORM_DEFAULT = 2 };
    enum class LanguageModeType { en = 0, ko = 1, zh_chs = 2 };

    // Build information from the build-manifest text resource, or without one the build's own
    // (BuildInfo: the commit or the day it was built); only buildNumber is shown.
    struct BuildManifestData {
        std::string scmCommitId;
        std::string scmBranch;
        std::string buildNumber;
        std::string buildStartTime;
        std::string projectId;
        std::string bundleId;
        std::string engineVersion;
        std::string xcodeVersion;
        std::string cloudBuildTargetName;
    };

    static constexpr const char* kManifestResource = "build_manifest";
    static constexpr int kNoFlagChosen = 195;

    static constexpr const char* kLoginModeKey = "option_login_mode";
    static constexpr const char* kBGMKey = "option_is_bgm_on";
    static constexpr const char* kSoundKey = "option_is_sound_on";
    static constexpr const char* kVibrationKey = "option_is_vibration_on";
    static constexpr const char* kFlagKey = "option_current_flag_idx";
    static constexpr const char* kLanguageKey = "option_language_type";
    // int: GraphicsQuality (0 Low, 1 Medium, 2 High); absent until the player picks one.
    static constexpr const char* kGraphicsQualityKey = "option_graphics_quality";

    static OptionManager* Instance();

    // The store to use; null means PreferenceStore::Default().
    std::shared_ptr<PreferenceStore> store;

    void Awake() override;
    // The flag poles of a battle show the flag chosen here.
    void Start() override;

    // ---- getters (read the stored values first if that has not happened yet)
    LoginModeType LoginMode();
    bool SignsInWithPlatformAccount() override { return LoginMode() == LoginModeType::PLATFORM_DEFAULT; }
    bool IsBGMOn();
    bool IsSoundOn();
    bool IsVibrationOn();
    LanguageModeType Language();
    int CurrentFlagIdx();
    // The stored choice, else Low on a software renderer and High otherwise.
    GraphicsQuality Graphics();
    const std::optional<BuildManifestData>& ManifestData();
    // The manifest's buildNumber, or "Unknown" when it has none.
    std::string BuildNumberOrUnknown();
    // True when a language was ever stored (read from the store directly).
    bool IsLanguageSelected();

    // ---- setters
    void SetLoginMode(LoginModeType mode) { SaveLoginMode(mode); }
    void SetIsBGMOn(bool isOn) { SaveBGM(isOn); }
    void SetIsSoundOn(bool isOn) { SaveSound(isOn); }
    void SetIsVibrationOn(bool isOn) { SaveVibration(isOn); }
    // Saves the language and makes it the localisation service's current language.
    void SetLanguage(LanguageModeType mode);
    void SetCurrentFlagIdx(int flagIdx);
    // Stores the choice and draws at it from the next frame on.
    void SetGraphics(GraphicsQuality quality);

    void SaveLoginMode(LoginModeType mode);
    void SaveBGM(bool isOn);
    void SaveSound(bool isOn);
    void SaveVibration(bool isOn);
    void SaveLanguage(LanguageModeType mode);

    void LoadData();
    bool isValueLoaded() const { return isValueLoaded_; }

    // ---- language names
    static const std::vector<LanguageModeType>& AllLanguages();  // in declaration order
    static std::string NameOf(LanguageModeType mode);            // "en", "ko", "zh_chs"
    static std::string CultureCodeOf(LanguageModeType mode);     // "en", "ko", "zh-CHS"
    static std::optional<LanguageModeType> LanguageFromName(const std::string& name, bool ignoreCase);

private:
    PreferenceStore& Store();
    void EnsureLoaded();
    void LoadManifest();

    LoginModeType loginMode_ = LoginModeType::UNSET;
    bool isBGMOn_ = true;
    bool isSoundOn_ = true;
    bool isVibrationOn_ = true;
    LanguageModeType language_ = LanguageModeType::en;
    int currentFlagIdx_ = kNoFlagChosen;
    std::optional<GraphicsQuality> graphics_;  // stored choice
    bool isValueLoaded_ = false;
    std::optional<BuildManifestData> manifestData_;
};
