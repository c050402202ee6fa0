#include "ui/ingame/IngameHUDConfig.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace {
constexpr const char* kCampKeys[IngameHUDConfig::kCampCount] = {"alliance", "horde", "epic"};

glm::vec3 Vec3(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) throw std::invalid_argument("expected three numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Both boards from team 1's side (clear of the deployment bar on a 1280x720 screen), a close
// look down on team 1's board (larger tiles to place on), and both boards from team 2's side.
// The pan axes follow each view's heading.
std::vector<IngameHUDConfig::CameraView> DefaultViews() {
    return {{{0.0f, 50.0f, -46.0f}, {48.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
            {{0.0f, 32.0f, -26.0f}, {69.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
            {{0.0f, 50.0f, 46.0f}, {48.0f, 180.0f, 0.0f}, {0.0f, 180.0f, 0.0f}}};
}

int ClassIndex(const std::string& name) {
    for (int i = 0; i < IngameHUDConfig::kClassCount; ++i)
        if (name == IngameHUDConfig::kClassNames[i]) return i;
    throw std::invalid_argument("unknown unit class \"" + name + "\"");
}

// A camp's groups either as lists in the order of "unitClasses", or as an object by class name.
void ReadCampGroups(const nlohmann::json& groups, const std::vector<std::string>& classOrder, const char* campKey,
                    IngameHUDConfig::CampGroups& out) {
    if (groups.is_object()) {
        for (const auto& [name, ids] : groups.items()) out[size_t(ClassIndex(name))] = ids.get<std::vector<std::string>>();
        return;
    }
    if (!groups.is_array() || groups.size() > classOrder.size())
        throw std::invalid_argument(std::string("\"unitGroups.") + campKey + "\" must be an object by class or at most one list per class");
    for (size_t i = 0; i < groups.size(); ++i) out[size_t(ClassIndex(classOrder[i]))] = groups[i].get<std::vector<std::string>>();
}

void ReadGroups(const nlohmann::json& root, IngameHUDConfig& c) {
    std::vector<std::string> order(std::begin(IngameHUDConfig::kClassNames), std::end(IngameHUDConfig::kClassNames));
    if (root.contains("unitClasses")) order = root["unitClasses"].get<std::vector<std::string>>();
    const auto& j = root["unitGroups"];
    if (!j.is_object()) throw std::invalid_argument("\"unitGroups\" must be an object");
    for (int camp = 0; camp < IngameHUDConfig::kCampCount; ++camp)
        if (j.contains(kCampKeys[camp])) ReadCampGroups(j[kCampKeys[camp]], order, kCampKeys[camp], c.unitGroups[size_t(camp)]);
}

void ReadCamera(const nlohmann::json& j, IngameHUDConfig::CameraSettings& c) {
    if (!j.is_object()) throw std::invalid_argument("\"camera\" must be an object");
    c.moveSensivity = j.value("moveSensivity", c.moveSensivity);
    c.zOffset = j.value("zOffset", c.zOffset);
    c.yOffset = j.value("yOffset", c.yOffset);
    c.fieldOfView = j.value("fieldOfView", c.fieldOfView);
    if (j.contains("maxScreen")) c.maxScreen = Vec3(j["maxScreen"]);
    if (!j.contains("views")) return;
    if (!j["views"].is_array() || j["views"].empty()) throw std::invalid_argument("\"camera.views\" must be a non-empty array");
    c.views.clear();
    for (const auto& v : j["views"]) {
        IngameHUDConfig::CameraView view;
        view.position = Vec3(v.at("position"));
        view.rotation = Vec3(v.at("rotation"));
        if (v.contains("directionRef")) view.directionRef = Vec3(v["directionRef"]);
        c.views.push_back(view);
    }
}
}  // namespace

IngameHUDConfig IngameHUDConfig::Default() {
    IngameHUDConfig c;
    c.camera.views = DefaultViews();
    return c;
}

std::optional<IngameHUDConfig> IngameHUDConfig::FromJson(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<IngameHUDConfig> {
        if (error) *error = "scenes/Ingame.json: " + why;
        return std::nullopt;
    };
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a valid JSON object");
    IngameHUDConfig c = Default();
    try {
        if (j.contains("unitGroups")) ReadGroups(j, c);
        if (j.contains("camera")) ReadCamera(j["camera"], c.camera);
    } catch (const std::exception& e) {
        return fail(std::string("bad value: ") + e.what());
    }
    return c;
}

IngameHUDConfig IngameHUDConfig::Load() {
    auto text = Resources::LoadText("scenes/Ingame");
    if (!text) {
        Log::Warning("IngameHUDConfig.Load: scenes/Ingame.json is missing; using the defaults");
        return Default();
    }
    std::string error;
    auto config = FromJson(*text, &error);
    if (!config) {
        Log::Error("IngameHUDConfig.Load: " + error + "; using the defaults");
        return Default();
    }
    return *config;
}
