#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/ObjectTemplate.h"

class GameObject;

// The managers group: a root carrying KeepAliveMarker and one child object per application-wide
// manager, named after its class. The tree is built inactive, the managers' authored values are
// applied, and then it is activated, so every manager wakes with its values in place.
//
// Authored values come from the content file "app/managers.json", an object keyed by manager
// class, for example {"PerformanceManager": {"iosFPS": 60, "androidFPS": 60, "editorFPS": 60}}.
// A missing file keeps the built-in values; a broken one is logged and keeps them too.
class ManagersTemplate : public ObjectTemplate {
public:
    static constexpr const char* kName = "Managers";
    static constexpr const char* kConfigResource = "app/managers";

    // The template the scenes' ManagerLoader uses unless it is given another one.
    static ObjectTemplatePtr Shared();

    const std::string& Name() const override { return name_; }
    GameObject* Instantiate(World& world, GameObject* parent = nullptr) const override;

private:
    // The one place where the managers of the backend client join the group.
    static void AddBackendManagers(World& world, GameObject* group);
    static void AddGameManagers(World& world, GameObject* group, const nlohmann::json& config);

    std::string name_ = kName;
};
