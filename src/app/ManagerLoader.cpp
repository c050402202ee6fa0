/*
 * Builds the managers group in the first scene that needs it, then settles the display language.
 * SelectLanguage tries the stored choice, the device culture and the default in turn, and only the
 * device culture is written back to the options.
 */
#include "app/ManagerLoader.h"

#include "app/ManagersTemplate.h"
#include "app/OptionManager.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/World.h"

void ManagerLoader::Awake() {
    // Inactive objects count too, so a disabled group does not lead to a second one.
    if (world().FindIncludingInactive(kManagersName)) return;
    if (!managersTemplate) managersTemplate = ManagersTemplate::Shared();
    GameObject* group = managersTemplate->Instantiate(world());
    // Later loaders search for this name; without it each would build another group.
    group->name = kManagersName;
    LocalizationService* localization = LocalizationService::Instance();
    localization->transform().SetParent(&group->transform);
    // Looked up after the group is built, so an OptionManager created with it is found.
    SelectLanguage(*localization, world().Instance<OptionManager>());
}

void ManagerLoader::SelectLanguage(LocalizationService& localization, OptionManager* options) {
    if (options && options->IsLanguageSelected()) {
        localization.SetCurrentLanguage(OptionManager::CultureCodeOf(options->Language()));
        return;
    }
    auto culture = LocalizationService::DeviceCultureIfSupported();
    if (!culture) {
        localization.SetCurrentLanguage(LocalizationService::kDefaultCulture);
        return;
    }
    ApplyDeviceCulture(localization, options, *culture);
}

void ManagerLoader::ApplyDeviceCulture(LocalizationService& localization, OptionManager* options, const CultureInfo& culture) {
    localization.SetCurrentLanguage(culture.code);
    Log::Info("ManagerLoader.SelectLanguage: " + culture.code);
    auto stored = StoredLanguageFor(culture.code);
    // A culture without a matching value is still displayed but not stored, so the next start asks
    // the device again.
    if (stored && options) options->SetLanguage(*stored);
}

std::optional<OptionManager::LanguageModeType> ManagerLoader::StoredLanguageFor(const std::string& cultureCode) {
    if (cultureCode == "zh-CHS" || cultureCode == "zh-Hans") return OptionManager::LanguageModeType::zh_chs;
    return OptionManager::LanguageFromName(cultureCode, true);
}
