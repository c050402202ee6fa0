/*
 * Builds a group object with one child per manager, each child carrying a single component.
 * Instantiate switches the group off, adds the backend managers, then the game managers with the
 * settings from LoadConfig, and switches the group on last. Configuration problems never stop the
 * build, because a missing file, a broken file or a wrong value each fall back to what the
 * component already holds.
 */
#include "app/ManagersTemplate.h"

#include <nlohmann/json.hpp>

#include "app/InterstitialRewardedManager.h"
#include "app/KeepAliveMarker.h"
#include "app/OptionManager.h"
#include "app/PerformanceManager.h"
#include "app/SceneChangeManager.h"
#include "app/SoundManager.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/CampaignDataManager.h"
#include "data/FlagDataManager.h"
#include "data/UnitDataManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "ui/UIManager.h"

namespace {
template <typename T>
T* AddManager(World& world, GameObject* group, const char* objectName) {
    return world.CreateObject(objectName, group)->AddComponent<T>();
}

nlohmann::json LoadConfig() {
    auto text = Resources::LoadText(ManagersTemplate::kConfigResource);
    if (!text) return nlohmann::json::object();
    // With exceptions turned off, a syntax error yields a discarded value, which is not an object,
    // so the check below handles broken text and a wrong top-level type alike.
    auto config = nlohmann::json::parse(*text, nullptr, false);
    if (!config.is_object()) {
        Log::Error("ManagersTemplate: app/managers.json is not a JSON object; the built-in values are used");
        return nlohmann::json::object();
    }
    return config;
}

// An int setting of a manager's section; the fallback when it is absent or not a whole number.
int IntSetting(const nlohmann::json& config, const char* manager, const char* key, int fallback) {
    auto section = config.find(manager);
    if (section == config.end() || !section->is_object()) return fallback;
    auto value = section->find(key);
    if (value == section->end()) return fallback;
    // A number written with a fraction part counts as a float here, so 60.0 is logged and refused
    // while 60 is accepted.
    if (!value->is_number_integer()) {
        Log::Error(std::string("ManagersTemplate: app/managers.json: ") + manager + "." + key + " must be a whole number");
        return fallback;
    }
    return value->get<int>();
}
}  // namespace

ObjectTemplatePtr ManagersTemplate::Shared() {
    // Built on the first call and shared by later ones; it is const, so callers cannot alter each
    // other's template.
    static auto shared = std::make_shared<const ManagersTemplate>();
    return shared;
}

GameObject* ManagersTemplate::Instantiate(World& world, GameObject* parent) const {
    GameObject* group = world.CreateObject(kName, parent);
    // Has to precede the children: PerformanceManager::Awake uses its frame rates at once, so in
    // an active group it would wake before the settings below reach it.
    group->SetActive(false);
    group->AddComponent<KeepAliveMarker>();
    AddBackendManagers(world, group);
    AddGameManagers(world, group, LoadConfig());
    group->SetActive(true);
    return group;
}

void ManagersTemplate::AddBackendManagers(World& world, GameObject* group) {
    AddManager<ServerNetworkManager>(world, group, "ServerNetworkManager");
    AddManager<SocialPlatformManager>(world, group, "SocialPlatformManager");
}

void ManagersTemplate::AddGameManagers(World& world, GameObject* group, const nlohmann::json& config) {
    AddManager<OptionManager>(world, group, "OptionManager");
    AddManager<SoundManager>(world, group, "SoundManager");
    AddManager<SceneChangeManager>(world, group, "SceneChangeManager");
    auto* performance = AddManager<PerformanceManager>(world, group, "PerformanceManager");
    // The field's own value is the fallback, so each key is optional: a section holding only
    // iosFPS 30 gives 30, 60 and 60.
    performance->iosFPS = IntSetting(config, "PerformanceManager", "iosFPS", performance->iosFPS);
    performance->androidFPS = IntSetting(config, "PerformanceManager", "androidFPS", performance->androidFPS);
    performance->editorFPS = IntSetting(config, "PerformanceManager", "editorFPS", performance->editorFPS);
    AddManager<InterSceneDataManager>(world, group, "InterSceneDataManager");
    AddManager<UnitDataManager>(world, group, "UnitDataManager");
    AddManager<CampaignDataManager>(world, group, "CampaignDataManager");
    AddManager<FlagDataManager>(world, group, "FlagDataManager");
    AddManager<InterstitialRewardedManager>(world, group, "InterstitialRewardedManager");
    AddManager<UIManager>(world, group, "UIManager");
}
