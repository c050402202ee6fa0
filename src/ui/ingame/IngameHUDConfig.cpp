/*
 * Reads the in-game screen's unit groups and camera settings from JSON on top of built-in
 * defaults. Load fetches the text and FromJson parses it; the Read functions then fill one
 * configuration and add what they find wrong to a shared problem list. Reading goes on after a
 * problem, so one error message can name several, but the half-filled configuration is then
 * dropped and Load falls back to Default.
 */
#include "ui/ingame/IngameHUDConfig.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/JsonFields.h"

#include "platform/Log.h"
#include "platform/Resources.h"

namespace {
constexpr const char* kFile = "scenes/Ingame.json";
// The position is the camp's index in unitGroups, so this order has to match Camp.
constexpr const char* kCampKeys[IngameHUDConfig::kCampCount] = {"alliance", "horde", "epic"};

// Both boards from team 1's side (clear of the deployment bar on a 1280x720 screen), a close
// look down on team 1's board (larger tiles to place on), and both boards from team 2's side.
// The pan axes follow each view's heading.
std::vector<IngameHUDConfig::CameraView> DefaultViews() {
    return {{{0.0f, 50.0f, -46.0f}, {48.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
            {{0.0f, 32.0f, -26.0f}, {69.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
            {{0.0f, 50.0f, 46.0f}, {48.0f, 180.0f, 0.0f}, {0.0f, 180.0f, 0.0f}}};
}

// The index of a class name; -1 (with the problem) when there is no such class.
int ClassIndex(const std::string& name, JsonFields& fields) {
    // Compares exactly, so "melee" is not MELEE. The result doubles as the index into CampGroups;
    // callers must check for -1 before using it.
    for (int i = 0; i < IngameHUDConfig::kClassCount; ++i)
        if (name == IngameHUDConfig::kClassNames[i]) return i;
    fields.Problem("unknown unit class \"" + name + "\"");
    return -1;
}

// A camp's groups either as lists in the order of "unitClasses", or as an object by class name.
void ReadCampGroups(JsonFields& groupsFields, const std::vector<std::string>& classOrder, const char* campKey,
                    std::vector<std::string>& problems, IngameHUDConfig::CampGroups& out) {
    // The dereference relies on ReadGroups having checked that the camp's key is present.
    const nlohmann::json& groups = *groupsFields.Member(campKey);
    JsonFields camp(groups, groupsFields.Where() + "." + campKey, problems);
    if (groups.is_object()) {
        for (const auto& [name, ids] : groups.items())
            if (int cls = ClassIndex(name, camp); cls >= 0) camp.Read(name.c_str(), out[size_t(cls)]);
        return;
    }
    // The size check also keeps classOrder[i] below in range. Fewer lists are accepted: with the
    // default order, two lists fill MELEE and RANGE and leave CAVALRY and SPECIAL empty.
    if (!groups.is_array() || groups.size() > classOrder.size())
        return camp.Problem("must be an object by class or at most one list per class");
    for (size_t i = 0; i < groups.size(); ++i) {
        // The class name is looked up before the list is checked, so an entry with both faults
        // reports both.
        const int cls = ClassIndex(classOrder[i], camp);
        const bool texts = groups[i].is_array() &&
                           std::all_of(groups[i].begin(), groups[i].end(), [](const auto& id) { return id.is_string(); });
        if (!texts) camp.Problem("list " + std::to_string(i) + " must be an array of strings");
        if (cls >= 0 && texts) out[size_t(cls)] = groups[i].get<std::vector<std::string>>();
    }
}

void ReadGroups(JsonFields& root, std::vector<std::string>& problems, IngameHUDConfig& c) {
    // Serves as the list order when the file has no "unitClasses". It must be read before the
    // camps, because their lists have no class names of their own.
    std::vector<std::string> order(std::begin(IngameHUDConfig::kClassNames), std::end(IngameHUDConfig::kClassNames));
    root.Read("unitClasses", order);
    const nlohmann::json* groups = root.Member("unitGroups");
    if (!groups) return;
    if (!groups->is_object()) return root.Problem("\"unitGroups\" must be an object");
    JsonFields groupsFields(*groups, root.Where() + ": unitGroups", problems);
    for (int camp = 0; camp < IngameHUDConfig::kCampCount; ++camp)
        if (groupsFields.Member(kCampKeys[camp]))
            ReadCampGroups(groupsFields, order, kCampKeys[camp], problems, c.unitGroups[size_t(camp)]);
}

void ReadView(const nlohmann::json& entry, const std::string& where, std::vector<std::string>& problems,
              IngameHUDConfig::CameraView& view) {
    JsonFields fields(entry, where, problems);
    if (!entry.is_object()) return fields.Problem("must be an object");
    // directionRef may be left out, and then stays at zero angles.
    for (const char* required : {"position", "rotation"})
        if (!fields.Member(required)) fields.Problem(std::string("\"") + required + "\" is missing");
    fields.Read("position", view.position);
    fields.Read("rotation", view.rotation);
    fields.Read("directionRef", view.directionRef);
}

void ReadCamera(JsonFields& root, std::vector<std::string>& problems, IngameHUDConfig::CameraSettings& c) {
    const nlohmann::json* camera = root.Member("camera");
    if (!camera) return;
    if (!camera->is_object()) return root.Problem("\"camera\" must be an object");
    JsonFields fields(*camera, root.Where() + ": camera", problems);
    fields.Read("moveSensivity", c.moveSensivity);
    fields.Read("zOffset", c.zOffset);
    fields.Read("yOffset", c.yOffset);
    fields.Read("fieldOfView", c.fieldOfView);
    fields.Read("maxScreen", c.maxScreen);
    const nlohmann::json* views = fields.Member("views");
    if (!views) return;
    if (!views->is_array() || views->empty()) return root.Problem("\"camera.views\" must be a non-empty array");
    // The file's views replace the three defaults instead of merging with them: a file with one
    // entry gives one view. Entries start from zeros, so an omitted directionRef does not inherit
    // the default view's heading.
    c.views.assign(views->size(), IngameHUDConfig::CameraView{});
    for (size_t i = 0; i < views->size(); ++i)
        ReadView((*views)[i], fields.Where() + ".views[" + std::to_string(i) + "]", problems, c.views[i]);
}
}  // namespace

IngameHUDConfig IngameHUDConfig::Default() {
    IngameHUDConfig c;
    c.camera.views = DefaultViews();
    return c;
}

// Every problem of the file is collected; any of them refuses the whole file.
std::optional<IngameHUDConfig> IngameHUDConfig::FromJson(const std::string& text, std::string* error) {
    nlohmann::json j;
    std::string why;
    if (!JsonFields::Parse(text, j, &why) || !j.is_object()) {
        // When the text parses but is not an object, such as a top-level array, the parser has
        // given no reason and the general wording is used.
        if (error) *error = std::string(kFile) + ": " + (why.empty() ? "not a valid JSON object" : why);
        return std::nullopt;
    }
    // Starting from the defaults is what lets missing keys keep their values.
    IngameHUDConfig c = Default();
    std::vector<std::string> problems;
    JsonFields root(j, kFile, problems);
    ReadGroups(root, problems, c);
    ReadCamera(root, problems, c.camera);
    if (!problems.empty()) {
        if (error) *error = JsonFields::JoinProblems(problems);
        return std::nullopt;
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
