#pragma once
#include <optional>
#include <string>

#include "app/OptionManager.h"
#include "platform/Component.h"
#include "platform/ObjectTemplate.h"

struct CultureInfo;
class LocalizationService;

// Placed in every scene that may be the first of the run. When created it makes the managers
// group once per run: if an object named "Managers" exists it does nothing; otherwise it builds the
// group from managersTemplate (the shared ManagersTemplate when unset), moves the localisation
// service's object under it and selects the display language.
class ManagerLoader : public Component {
public:
    static constexpr const char* kManagersName = "Managers";

    ObjectTemplatePtr managersTemplate;

    ManagerLoader() { receivesUpdates_ = false; }

    void Awake() override;

    // The stored language when there is one; else the device's culture when the game supports it
    // (stored, so later starts keep it); else English, storing nothing.
    static void SelectLanguage(LocalizationService& localization, OptionManager* options);
    // The language value a culture code is stored as: "zh-CHS" and "zh-Hans" are zh_chs, any
    // other code is matched against the value names ignoring case; nothing when none matches.
    static std::optional<OptionManager::LanguageModeType> StoredLanguageFor(const std::string& cultureCode);

private:
    static void ApplyDeviceCulture(LocalizationService& localization, OptionManager* options, const CultureInfo& culture);
};
