#include "match/MapData.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Resources.h"

namespace {
bool ReadVec(const nlohmann::json& j, const char* key, int n, float* out) {
    auto it = j.find(key);
    if (it == j.end()) return true;  // optional: keeps the default
    if (!it->is_array() || int(it->size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!(*it)[size_t(i)].is_number()) return false;
        out[i] = (*it)[size_t(i)].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}
}  // namespace

std::string MapData::SceneName(int mapNumber) { return fmt::format("Map_{:02d}", mapNumber); }

NavMeshInput MapData::ToNavMeshInput() const {
    NavMeshInput input;
    input.groundCenter = groundCenter;
    input.groundSize = groundSize;
    for (const auto& o : obstacles) input.obstacles.push_back({o.center, o.size, o.yaw});
    return input;
}

std::optional<MapData> MapData::FromJson(const std::string& name, const std::string& text, std::string* error) {
    const std::string file = "maps/" + name + ".json";
    auto fail = [&](const std::string& why) -> std::optional<MapData> {
        if (error) *error = file + ": " + why;
        return std::nullopt;
    };
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("a map must be a JSON object");
    MapData map;
    map.name = name;
    if (auto g = j.find("ground"); g != j.end()) {
        if (!g->is_object()) return fail("\"ground\" must be an object");
        if (!ReadVec(*g, "center", 3, &map.groundCenter.x) || !ReadVec(*g, "size", 2, &map.groundSize.x) ||
            !ReadVec(*g, "color", 3, &map.groundColor.x))
            return fail("\"ground\" has a bad center, size or color");
    }
    if (map.groundSize.x <= 0 || map.groundSize.y <= 0) return fail("the ground size must be positive");
    if (auto obstacles = j.find("obstacles"); obstacles != j.end()) {
        if (!obstacles->is_array()) return fail("\"obstacles\" must be an array");
        for (size_t i = 0; i < obstacles->size(); ++i) {
            const auto& o = (*obstacles)[i];
            Obstacle obstacle;
            if (!o.is_object() || !ReadVec(o, "center", 3, &obstacle.center.x) || !ReadVec(o, "size", 3, &obstacle.size.x) ||
                !ReadVec(o, "color", 3, &obstacle.color.x) || (o.contains("yaw") && !o["yaw"].is_number()))
                return fail("obstacle " + std::to_string(i) + " is broken");
            obstacle.yaw = o.value("yaw", 0.0f);
            map.obstacles.push_back(obstacle);
        }
    }
    if (!ReadVec(j, "cameraRange", 3, &map.cameraRange.x)) return fail("\"cameraRange\" must be three numbers");
    if (auto poles = j.find("flagPoles"); poles != j.end()) {
        if (!poles->is_array()) return fail("\"flagPoles\" must be an array");
        for (size_t i = 0; i < poles->size(); ++i) {
            const auto& p = (*poles)[i];
            FlagPole pole;
            if (!p.is_object() || !ReadVec(p, "position", 3, &pole.position.x) || (p.contains("team") && !p["team"].is_number_integer()))
                return fail("flag pole " + std::to_string(i) + " is broken");
            pole.team = p.value("team", 1);
            map.flagPoles.push_back(pole);
        }
    }
    return map;
}

std::optional<MapData> MapData::Load(int mapNumber, std::string* error) {
    const std::string name = SceneName(mapNumber);
    auto text = Resources::LoadText("maps/" + name);
    if (!text) {
        if (error) *error = "maps/" + name + ".json: no such map";
        return std::nullopt;
    }
    return FromJson(name, *text, error);
}
