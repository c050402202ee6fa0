/*
 * Reads a battlefield from JSON, checks it, and passes its ground and obstacles on as input for
 * the navigation mesh. Load fetches the text by map number, FromJson parses it, and ReadInto fills
 * the map while adding to a list of problems. The map is handed out only if that list stays empty,
 * so a partly filled one never reaches a caller.
 */
#include "match/MapData.h"

#include <fmt/format.h>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Resources.h"

namespace {
// False means present but malformed. A failure can leave the first components overwritten: [1, 2,
// "x"] stores two before it stops. That does no harm as long as callers report a problem, which
// discards the map. Callers pass the address of x, so n must not exceed the vector's component
// count.
bool ReadVec(const nlohmann::json& j, const char* key, int n, float* out) {
    auto it = j.find(key);
    if (it == j.end()) return true;  // optional: keeps the default
    if (!it->is_array() || int(it->size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!(*it)[size_t(i)].is_number()) return false;
        out[i] = (*it)[size_t(i)].get<float>();
        // A number such as 1e39 is valid JSON but too large for a float, and would otherwise enter
        // the map as infinity.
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
    // An obstacle's colour is left behind, since only its box and rotation are passed on.
    for (const auto& o : obstacles) input.obstacles.push_back({o.center, o.size, o.yaw});
    return input;
}

std::optional<MapData> MapData::FromJson(const std::string& name, const std::string& text, std::string* error) {
    const std::string file = "maps/" + name + ".json";
    std::vector<std::string> problems;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is reported like the other problems.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded())
        problems.push_back("not valid JSON");
    else if (!j.is_object())
        problems.push_back("a map must be a JSON object");
    MapData map;
    map.name = name;
    if (problems.empty()) ReadInto(j, &map, &problems);
    if (problems.empty()) return map;
    if (error) {
        *error = file + ": " + problems.front();
        // Joined, the message reads for example "maps/Map_03.json: the ground size must be
        // positive; obstacle 2 is broken", with obstacles counted from 0.
        for (size_t i = 1; i < problems.size(); ++i) *error += "; " + problems[i];
    }
    return std::nullopt;
}

// Every member is checked, so that one reading names every problem of the file.
void MapData::ReadInto(const nlohmann::json& j, MapData* map, std::vector<std::string>* problems) {
    auto problem = [&](const std::string& why) { problems->push_back(why); };
    if (auto g = j.find("ground"); g != j.end()) {
        if (!g->is_object())
            problem("\"ground\" must be an object");
        else if (!ReadVec(*g, "center", 3, &map->groundCenter.x) || !ReadVec(*g, "size", 2, &map->groundSize.x) ||
                 !ReadVec(*g, "color", 3, &map->groundColor.x))
            problem("\"ground\" has a bad center, size or color");
    }
    // Stands outside the block above, so it tests the size in force, whether read or default.
    if (map->groundSize.x <= 0 || map->groundSize.y <= 0) problem("the ground size must be positive");
    if (auto obstacles = j.find("obstacles"); obstacles != j.end()) {
        if (!obstacles->is_array()) problem("\"obstacles\" must be an array");
        // The array test is repeated because reporting the problem does not leave the function,
        // and indexing a JSON object by number would throw.
        for (size_t i = 0; obstacles->is_array() && i < obstacles->size(); ++i) {
            const auto& o = (*obstacles)[i];
            Obstacle obstacle;
            if (!o.is_object() || !ReadVec(o, "center", 3, &obstacle.center.x) || !ReadVec(o, "size", 3, &obstacle.size.x) ||
                !ReadVec(o, "color", 3, &obstacle.color.x) || (o.contains("yaw") && !o["yaw"].is_number())) {
                problem("obstacle " + std::to_string(i) + " is broken");
                continue;
            }
            // value() falls back to 0 only when the member is absent and throws on a wrong type
            // such as a string, so the number check above has to come first.
            obstacle.yaw = o.value("yaw", 0.0f);
            map->obstacles.push_back(obstacle);
        }
    }
    if (!ReadVec(j, "cameraRange", 3, &map->cameraRange.x)) problem("\"cameraRange\" must be three numbers");
    if (auto poles = j.find("flagPoles"); poles != j.end()) {
        if (!poles->is_array()) problem("\"flagPoles\" must be an array");
        for (size_t i = 0; poles->is_array() && i < poles->size(); ++i) {
            const auto& p = (*poles)[i];
            FlagPole pole;
            // The parser treats 1.0 as a floating-point number, so a team written that way is
            // refused while 1 passes.
            if (!p.is_object() || !ReadVec(p, "position", 3, &pole.position.x) || (p.contains("team") && !p["team"].is_number_integer())) {
                problem("flag pole " + std::to_string(i) + " is broken");
                continue;
            }
            pole.team = p.value("team", 1);
            map->flagPoles.push_back(pole);
        }
    }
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
