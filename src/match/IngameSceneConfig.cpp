/*
 * Supplies the in-game scene's settings by laying the JSON file over built-in defaults. Load
 * fetches the text and FromJson starts from Default(), overwrites what the file gives and passes
 * each "boards" entry to ReadBoard. Problems gather in one shared list, so a single run reports
 * them together. Load never fails: a missing or refused file is logged and gives the plain
 * defaults.
 */
#include "match/IngameSceneConfig.h"

#include <nlohmann/json.hpp>

#include "data/JsonFields.h"
#include "match/BattleRules.h"
#include "platform/Log.h"
#include "platform/Resources.h"

IngameSceneConfig IngameSceneConfig::Default() {
    IngameSceneConfig c;
    // Team 2's two boards lie on the same spot and differ in their grid display and layer; team
    // 1's board faces them from the other side of the origin.
    c.boards = {{BattleRules::kTeam1Touchable, {0, 0, -15}, {20, 20}, 1.0f, false, true, 9},
                {BattleRules::kTeam2Touchable, {0, 0, 15}, {20, 20}, 1.0f, true, true, 10},
                {BattleRules::kTeam2Untouchable, {0, 0, 15}, {20, 20}, 1.0f, true, false, 11}};
    return c;
}

namespace {

constexpr const char* kFile = "scenes/Ingame.json";

// One entry of "boards": the board it configures by name, the members given replacing its values.
void ReadBoard(const nlohmann::json& entry, const std::string& where, IngameSceneConfig& c, std::vector<std::string>& problems) {
    if (!entry.is_object()) {
        problems.push_back(where + ": must be an object");
        return;
    }
    JsonFields fields(entry, where, problems);
    std::string name;
    fields.Read("name", name);
    IngameSceneConfig::Board* board = nullptr;
    // Entries are matched by name, so their order in the file is free. They can change a default
    // board but not add one: an unknown name is a problem.
    for (auto& existing : c.boards)
        if (existing.name == name) board = &existing;
    if (!board) return fields.Problem("unknown board \"" + name + "\"");
    fields.Read("position", board->position);
    // Fills x and y through a pointer to x, relying on the two floats of a vec2 lying next to each
    // other.
    fields.ReadNumbers("gridWorldSize", &board->gridWorldSize.x, 2);
    fields.Read("nodeRadius", board->nodeRadius);
    fields.Read("isReverse", board->isReverse);
    fields.Read("showGridOnStart", board->showGridOnStart);
    fields.Read("layer", board->layer);
    // Tests the value after reading, so 0 and negative radii are both refused.
    if (board->nodeRadius <= 0) fields.Problem("board \"" + name + "\" needs a positive nodeRadius");
}

}  // namespace

// Every problem of the file is collected; any of them refuses the whole file.
std::optional<IngameSceneConfig> IngameSceneConfig::FromJson(const std::string& text, std::string* error) {
    nlohmann::json j;
    std::string why;
    // The parser's own reason is used when it gives one; valid JSON that is not an object, such as
    // a list, leaves it empty and gets the general message.
    if (!JsonFields::Parse(text, j, &why) || !j.is_object()) {
        if (error) *error = std::string(kFile) + ": " + (why.empty() ? "not a valid JSON object" : why);
        return std::nullopt;
    }
    IngameSceneConfig c = Default();
    std::vector<std::string> problems;
    JsonFields fields(j, kFile, problems);
    fields.Read("maxTime", c.maxTime);
    fields.Read("team1CostLimit", c.team1CostLimit);
    fields.Read("team2CostLimit", c.team2CostLimit);
    if (const nlohmann::json* boards = fields.Member("boards")) {
        if (!boards->is_array()) {
            fields.Problem("\"boards\" must be an array");
        } else {
            for (size_t i = 0; i < boards->size(); ++i)
                ReadBoard((*boards)[i], std::string(kFile) + ": boards[" + std::to_string(i) + "]", c, problems);
        }
    }
    // The changes are in the local copy only, so a refused file never yields a half-changed
    // configuration.
    if (!problems.empty()) {
        if (error) *error = JsonFields::JoinProblems(problems);
        return std::nullopt;
    }
    return c;
}

IngameSceneConfig IngameSceneConfig::Load() {
    auto text = Resources::LoadText("scenes/Ingame");
    if (!text) {
        Log::Warning("IngameSceneConfig.Load: scenes/Ingame.json is missing; using the defaults");
        return Default();
    }
    std::string error;
    auto config = FromJson(*text, &error);
    if (!config) {
        Log::Error("IngameSceneConfig.Load: " + error + "; using the defaults");
        return Default();
    }
    return *config;
}

// Null for an unknown name. The pointer leads into boards, so it holds only while this
// configuration lives and its list is not changed.
const IngameSceneConfig::Board* IngameSceneConfig::FindBoard(const std::string& name) const {
    for (const auto& b : boards)
        if (b.name == name) return &b;
    return nullptr;
}
