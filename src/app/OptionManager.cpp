/*
 * Keeps the player's settings in fields backed by a preference store. The first getter or Awake,
 * whichever comes first, triggers LoadData, which overwrites a default only where a stored value
 * exists, applies the graphics quality and reads the build information. Later getters answer from
 * the fields, while the savers update field and store together. Languages are stored by name, the
 * other settings as integers.
 */
#include "app/OptionManager.h"

#include "data/FlagDataManager.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/BuildInfo.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }

std::string Lower(std::string text) {
    // The cast matters: std::tolower is undefined for a negative char, which bytes of non-ASCII
    // text can be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A manifest value as text: texts as they are, numbers and booleans written out, others empty.
std::string TextOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    // Null and strings are handled before dump(), which would turn them into the word null and a
    // quoted text. A number such as 42 becomes "42".
    if (it == record.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_primitive()) return it->dump();
    return "";
}
}  // namespace

OptionManager* OptionManager::Instance() { return World::Current().Instance<OptionManager>(); }

PreferenceStore& OptionManager::Store() { return store ? *store : PreferenceStore::Default(); }

void OptionManager::Awake() { EnsureLoaded(); }

void OptionManager::Start() {
    // The callback asks CurrentFlagIdx on each call, so a flag chosen later shows without linking
    // again. It captures this manager, which must therefore still exist whenever the callback
    // runs.
    if (FlagDataManager* flags = world().Instance<FlagDataManager>()) flags->ownFlagIdx = [this] { return int32_t(CurrentFlagIdx()); };
}

void OptionManager::EnsureLoaded() {
    if (!isValueLoaded_) LoadData();
}

// ---------------------------------------------------------------- getters

OptionManager::LoginModeType OptionManager::LoginMode() {
    EnsureLoaded();
    return loginMode_;
}

bool OptionManager::IsBGMOn() {
    EnsureLoaded();
    return isBGMOn_;
}

bool OptionManager::IsSoundOn() {
    EnsureLoaded();
    return isSoundOn_;
}

bool OptionManager::IsVibrationOn() {
    EnsureLoaded();
    return isVibrationOn_;
}

OptionManager::LanguageModeType OptionManager::Language() {
    EnsureLoaded();
    return language_;
}

int OptionManager::CurrentFlagIdx() {
    EnsureLoaded();
    return currentFlagIdx_;
}

GraphicsQuality OptionManager::Graphics() {
    EnsureLoaded();
    // The default is worked out on demand and never stored as a choice, so graphics_ stays empty
    // until the player picks a quality.
    return graphics_.value_or(GraphicsSettings::DefaultQuality());
}

const std::optional<OptionManager::BuildManifestData>& OptionManager::ManifestData() {
    EnsureLoaded();
    return manifestData_;
}

std::string OptionManager::BuildNumberOrUnknown() {
    const auto& manifest = ManifestData();
    // "Unknown" covers both a manifest that could not be read and one whose build number is
    // missing or empty.
    return manifest && !manifest->buildNumber.empty() ? manifest->buildNumber : "Unknown";
}

// Language() cannot answer this, since it returns English both by default and by choice.
bool OptionManager::IsLanguageSelected() { return Store().HasKey(kLanguageKey); }

// ---------------------------------------------------------------- setters

void OptionManager::SetLanguage(LanguageModeType mode) {
    SaveLanguage(mode);
    LocalizationService::Instance()->SetCurrentLanguage(CultureCodeOf(mode));
}

void OptionManager::SetCurrentFlagIdx(int flagIdx) {
    // No load is needed first: the store receives the same value, so a LoadData that runs later
    // reads it back. The savers below rely on this too.
    currentFlagIdx_ = flagIdx;
    Store().SetInt(kFlagKey, flagIdx);
}

void OptionManager::SetGraphics(GraphicsQuality quality) {
    // Loading applies a quality of its own, so it has to happen before the new one is set;
    // otherwise the first load would come after this choice.
    EnsureLoaded();
    graphics_ = quality;
    Log::Info("OptionManager.SaveGraphics: " + std::to_string(int(quality)));
    Store().SetInt(kGraphicsQualityKey, int(quality));
    GraphicsSettings::SetQuality(quality);
}

void OptionManager::SaveLoginMode(LoginModeType mode) {
    loginMode_ = mode;
    Log::Info("OptionManager.SaveLoginMode: " + std::to_string(int(mode)));
    Store().SetInt(kLoginModeKey, int(mode));
}

void OptionManager::SaveBGM(bool isOn) {
    isBGMOn_ = isOn;
    Log::Info(std::string("OptionManager.SaveBGM: ") + TrueFalse(isOn));
    Store().SetInt(kBGMKey, isOn ? 1 : 0);
}

void OptionManager::SaveSound(bool isOn) {
    isSoundOn_ = isOn;
    Log::Info(std::string("OptionManager.SaveSound: ") + TrueFalse(isOn));
    Store().SetInt(kSoundKey, isOn ? 1 : 0);
}

void OptionManager::SaveVibration(bool isOn) {
    isVibrationOn_ = isOn;
    Log::Info(std::string("OptionManager.SaveVibration: ") + TrueFalse(isOn));
    Store().SetInt(kVibrationKey, isOn ? 1 : 0);
}

void OptionManager::SaveLanguage(LanguageModeType mode) {
    language_ = mode;
    Log::Info("OptionManager.SaveLanguage: " + NameOf(mode));
    Store().SetString(kLanguageKey, NameOf(mode));
}

// ---------------------------------------------------------------- reading

void OptionManager::LoadData() {
    // Set before any reading, so a getter reached during the load returns the field instead of
    // starting a second load.
    isValueLoaded_ = true;
    PreferenceStore& prefs = Store();
    if (prefs.HasKey(kLoginModeKey)) {
        int mode = prefs.GetInt(kLoginModeKey);
        // The range is checked before the cast, so a stored 3 or -1 leaves the mode as it was
        // rather than producing a value outside the enum.
        if (mode >= int(LoginModeType::UNSET) && mode <= int(LoginModeType::PLATFORM_DEFAULT))
            loginMode_ = LoginModeType(mode);
        else
            Log::Warning("OptionManager.LoadData: unknown sign-in mode " + std::to_string(mode) + " ignored");
    }
    // Only a stored 1 means on; another number means off, and a missing key keeps the default,
    // which is on. Sound and vibration follow the same rule.
    if (prefs.HasKey(kBGMKey)) isBGMOn_ = prefs.GetInt(kBGMKey) == 1;
    if (prefs.HasKey(kSoundKey)) isSoundOn_ = prefs.GetInt(kSoundKey) == 1;
    if (prefs.HasKey(kVibrationKey)) isVibrationOn_ = prefs.GetInt(kVibrationKey) == 1;
    if (prefs.HasKey(kFlagKey)) currentFlagIdx_ = prefs.GetInt(kFlagKey, kNoFlagChosen);
    // The match is case-sensitive because SaveLanguage writes the exact NameOf text; an unknown
    // name such as "KO" leaves the language unchanged.
    if (prefs.HasKey(kLanguageKey))
        if (auto mode = LanguageFromName(prefs.GetString(kLanguageKey), false)) language_ = *mode;
    if (prefs.HasKey(kGraphicsQualityKey)) {
        const int quality = prefs.GetInt(kGraphicsQualityKey);
        // Both ends count, so 0 to 2 are accepted; a stored 3 leaves graphics_ empty and the
        // default quality applies below.
        if (quality >= int(GraphicsQuality::Low) && quality <= int(GraphicsQuality::High)) graphics_ = GraphicsQuality(quality);
    }
    // Applied even without a stored choice, so the renderer has its quality as soon as the
    // settings are loaded.
    GraphicsSettings::SetQuality(graphics_.value_or(GraphicsSettings::DefaultQuality()));
    if (!graphics_)
        Log::Info("OptionManager.LoadData: graphics quality " + std::to_string(int(GraphicsSettings::Quality())) + " for the renderer \"" +
                  GraphicsSettings::RendererName() + "\"");
    LoadManifest();
}

void OptionManager::LoadManifest() {
    auto text = Resources::LoadText(kManifestResource);
    if (!text) {
        // The build's own record: the commit (or day) it was built from.
        BuildManifestData data;
        // Only these two fields are filled here; the others stay empty.
        data.scmCommitId = BuildInfo::Commit();
        data.buildNumber = BuildInfo::Build();
        manifestData_ = data;
        return;
    }
    auto record = nlohmann::json::parse(*text, nullptr, false);
    // Covers syntax errors too, as parse returns a discarded value instead of throwing.
    // manifestData_ is left alone, so after a first load it is empty.
    if (!record.is_object()) {
        Log::Error(std::string("OptionManager.LoadData: ") + kManifestResource + " is not a JSON object; no build information");
        return;
    }
    BuildManifestData data;
    data.scmCommitId = TextOf(record, "scmCommitId");
    data.scmBranch = TextOf(record, "scmBranch");
    data.buildNumber = TextOf(record, "buildNumber");
    data.buildStartTime = TextOf(record, "buildStartTime");
    data.projectId = TextOf(record, "projectId");
    data.bundleId = TextOf(record, "bundleId");
    data.engineVersion = TextOf(record, "engineVersion");
    data.xcodeVersion = TextOf(record, "xcodeVersion");
    data.cloudBuildTargetName = TextOf(record, "cloudBuildTargetName");
    manifestData_ = data;
}

// ---------------------------------------------------------------- language names

const std::vector<OptionManager::LanguageModeType>& OptionManager::AllLanguages() {
    static const std::vector<LanguageModeType> all{LanguageModeType::en, LanguageModeType::ko, LanguageModeType::zh_chs};
    return all;
}

std::string OptionManager::NameOf(LanguageModeType mode) {
    switch (mode) {
        case LanguageModeType::en: return "en";
        case LanguageModeType::ko: return "ko";
        case LanguageModeType::zh_chs: return "zh_chs";
    }
    // Reached only by a value cast from outside the enumerators; the switch handles every declared
    // one.
    return "en";
}

// The stored name and the culture code differ only for Chinese. Stored choices are matched against
// NameOf, so changing a name there would make existing ones unreadable.
std::string OptionManager::CultureCodeOf(LanguageModeType mode) { return mode == LanguageModeType::zh_chs ? "zh-CHS" : NameOf(mode); }

std::optional<OptionManager::LanguageModeType> OptionManager::LanguageFromName(const std::string& name, bool ignoreCase) {
    // When case is ignored both sides are lowered, so "ZH_CHS" finds zh_chs. The culture code
    // "zh-CHS" does not match either way, because of its hyphen.
    for (LanguageModeType mode : AllLanguages())
        if (ignoreCase ? Lower(NameOf(mode)) == Lower(name) : NameOf(mode) == name) return mode;
    return std::nullopt;
}
