#include "match/IngameSceneConfig.h"

#include <nlohmann/json.hpp>

#include "match/BattleSetup.h"
#include "platform/Log.h"
#include "platform/Resources.h"

IngameSceneConfig IngameSceneConfig::Default() {
    IngameSceneConfig c;
    c.boards = {{BattleSetup::kTeam1Touchable, {0, 0, -15}, {20, 20}, 1.0f, false, true, 9},
                {BattleSetup::kTeam2Touchable, {0, 0, 15}, {20, 20}, 1.0f, true, true, 10},
                {BattleSetup::kTeam2Untouchable, {0, 0, 15}, {20, 20}, 1.0f, true, false, 11}};
    return c;
}

std::optional<IngameSceneConfig> IngameSceneConfig::FromJson(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<IngameSceneConfig> {
        if (error) *error = "scenes/Ingame.json: " + why;
        return std::nullopt;
    };
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a valid JSON object");
    IngameSceneConfig c = Default();
    try {
        c.maxTime = j.value("maxTime", c.maxTime);
        c.team1CostLimit = j.value("team1CostLimit", c.team1CostLimit);
        c.team2CostLimit = j.value("team2CostLimit", c.team2CostLimit);
        if (j.contains("boards")) {
            if (!j["boards"].is_array()) return fail("\"boards\" must be an array");
            for (const auto& b : j["boards"]) {
                std::string name = b.value("name", std::string());
                Board* board = nullptr;
                for (auto& existing : c.boards)
                    if (existing.name == name) board = &existing;
                if (!board) return fail("unknown board \"" + name + "\"");
                if (b.contains("position")) board->position = {b["position"][0].get<float>(), b["position"][1].get<float>(), b["position"][2].get<float>()};
                if (b.contains("gridWorldSize")) board->gridWorldSize = {b["gridWorldSize"][0].get<float>(), b["gridWorldSize"][1].get<float>()};
                board->nodeRadius = b.value("nodeRadius", board->nodeRadius);
                board->isReverse = b.value("isReverse", board->isReverse);
                board->showGridOnStart = b.value("showGridOnStart", board->showGridOnStart);
                board->layer = b.value("layer", board->layer);
                if (board->nodeRadius <= 0) return fail("board \"" + name + "\" needs a positive nodeRadius");
            }
        }
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("bad value: ") + e.what());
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

const IngameSceneConfig::Board* IngameSceneConfig::FindBoard(const std::string& name) const {
    for (const auto& b : boards)
        if (b.name == name) return &b;
    return nullptr;
}
