/*
 * Keeps the ordered list of flag pictures and answers index lookups with a picture or a localised
 * name. Access goes through FlagResourceList, which loads on first use; the load puts the default
 * list in place first and replaces it only with a fully valid one. Names are derived from the
 * picture text, so the list needs no separate table of countries.
 */
#include "data/FlagDataManager.h"

#include <fmt/format.h>

#include "data/JsonFields.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace {
// The 196 entries cover indices 0 to 195, so kNotChosenFlagIdx is the last of them.
std::vector<std::string> DefaultFlagList() {
    return std::vector<std::string>(size_t(FlagDataManager::kDefaultFlagCount), FlagDataManager::kPlaceholderPicture);
}

// The pictures of the flags resource; empty with the reason in *error when it is not usable.
std::vector<std::string> ReadFlagList(const std::string& text, std::string* error) {
    nlohmann::json value;
    if (!JsonFields::Parse(text, value, error)) return {};
    // For a value that is not an object, end() stands in for "key not found", so one test covers
    // both cases.
    auto list = value.is_object() ? value.find("flagResourceList") : value.end();
    if (list == value.end() || !list->is_array() || list->empty()) {
        *error = "\"flagResourceList\" must be a non-empty array of picture names";
        return {};
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        if (!(*list)[i].is_string() || (*list)[i].get<std::string>().empty()) {
            *error = fmt::format("flagResourceList[{}] must be a picture name", i);
            return {};  // a gap would shift every later index
        }
        names.push_back((*list)[i].get<std::string>());
    }
    return names;
}
}  // namespace

FlagDataManager* FlagDataManager::Instance() { return World::Current().Instance<FlagDataManager>(); }

void FlagDataManager::Awake() { EnsureLoaded(); }

void FlagDataManager::EnsureLoaded() {
    if (!loaded_) LoadFlagList();
}

void FlagDataManager::LoadFlagList() {
    // Set before reading, so a missing or broken resource is not tried again at every access; only
    // a direct call to LoadFlagList reads it again.
    loaded_ = true;
    flagResourceList_ = DefaultFlagList();
    auto text = Resources::LoadText(kResourceName);
    if (!text) return;
    std::string error;
    std::vector<std::string> names = ReadFlagList(*text, &error);
    // An empty result can stand for failure because ReadFlagList refuses an empty array.
    if (names.empty()) {
        Log::Error(std::string("FlagDataManager.LoadFlagList: ") + kResourceName + ".json: " + error + " (default flags used)");
        return;
    }
    flagResourceList_ = std::move(names);
}

std::vector<std::string>& FlagDataManager::FlagResourceList() {
    EnsureLoaded();
    return flagResourceList_;
}

int32_t FlagDataManager::GetFlagResourceListCount() { return int32_t(FlagResourceList().size()); }

std::string FlagDataManager::GetFlagResource(int32_t idx) {
    const std::vector<std::string>& list = FlagResourceList();
    // FlagResourceList hands out a mutable reference, so the list may have been emptied; back()
    // and size() - 1 below both need at least one entry.
    if (list.empty()) return "";
    if (idx < 0 || size_t(idx) >= list.size()) {
        Log::Error(fmt::format("FlagDataManager.GetFlagResource: index {} is outside 0 to {}", idx, list.size() - 1));
        return list.back();
    }
    return list[size_t(idx)];
}

std::string FlagDataManager::CountryCodeOf(const std::string& picture) {
    static constexpr std::string_view kPrefix = "Flag/";
    // The text must be exactly the prefix and two characters: "Flag/kr" has 7 and passes,
    // "Flag/none" has 9 and gives no code.
    if (picture.size() != kPrefix.size() + 2 || picture.compare(0, kPrefix.size(), kPrefix) != 0) return "";
    std::string code = picture.substr(kPrefix.size());
    for (char& c : code) {
        if (c < 'a' || c > 'z') return "";
        c = char(c - 'a' + 'A');
    }
    return code;
}

// An index outside the list takes the name of the last picture, as GetFlagResource falls back to
// it.
std::string FlagDataManager::GetFlagName(int32_t idx) {
    LocalizationService* texts = LocalizationService::Instance();
    const std::string code = CountryCodeOf(GetFlagResource(idx));
    if (code.empty()) return texts->Get(kNoFlagNameKey);
    return LocalizationService::CountryName(code, texts->CurrentLanguage());
}
