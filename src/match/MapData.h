#pragma once
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/nav/NavTypes.h"

// A battlefield as authored in content/maps/Map_NN.json.
struct MapData {
    struct Obstacle {
        glm::vec3 center{0.0f};
        glm::vec3 size{1.0f};
        float yaw = 0;
        glm::vec3 color{0.5f};
    };
    struct FlagPole {
        glm::vec3 position{0.0f};
        int team = 1;
    };
    std::string name;
    glm::vec3 groundCenter{0.0f};
    glm::vec2 groundSize{64.0f, 80.0f};
    glm::vec3 groundColor{0.35f, 0.5f, 0.25f};
    std::vector<Obstacle> obstacles;
    glm::vec3 cameraRange{30.0f, 40.0f, 35.0f};
    std::vector<FlagPole> flagPoles;

    NavMeshInput ToNavMeshInput() const;

    // "Map_" followed by the number in at least two digits.
    static std::string SceneName(int mapNumber);
    // Reads and checks a map; empty with every problem (naming the file, "; " between them) in
    // *error when broken.
    static std::optional<MapData> FromJson(const std::string& name, const std::string& text, std::string* error);
    static std::optional<MapData> Load(int mapNumber, std::string* error);

private:
    static void ReadInto(const nlohmann::json& j, MapData* map, std::vector<std::string>* problems);
};
