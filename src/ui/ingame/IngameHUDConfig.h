#pragma once
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

// The in-game screen's authored values from content/scenes/Ingame.json: the unit identifiers of
// every camp's four unit groups ("unitGroups": {"alliance"|"horde"|"epic": {"MELEE": [ids], ...}},
// or per camp one list per class in the order of "unitClasses") and the battle camera ("camera": {"moveSensivity", "zOffset",
// "yOffset", "maxScreen": [x, y, z], "fieldOfView", "views": [{"position": [x, y, z],
// "rotation": [pitch, yaw, roll], "directionRef": [pitch, yaw, roll]}]}). Missing keys keep the
// defaults.
struct IngameHUDConfig {
    static constexpr int kCampCount = 3;
    static constexpr int kClassCount = 4;
    static constexpr const char* kClassNames[kClassCount] = {"MELEE", "RANGE", "CAVALRY", "SPECIAL"};
    using CampGroups = std::array<std::vector<std::string>, kClassCount>;

    struct CameraView {
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};      // Euler angles, degrees
        glm::vec3 directionRef{0.0f};  // Euler angles of the pan axes, degrees
    };
    struct CameraSettings {
        float moveSensivity = 0.25f;
        float zOffset = -45.0f;
        float yOffset = 50.0f;
        float fieldOfView = 60.0f;
        glm::vec3 maxScreen{30.0f, 30.0f, 70.0f};
        std::vector<CameraView> views;
    };

    std::array<CampGroups, kCampCount> unitGroups;  // indexed by Camp, then by unit class
    CameraSettings camera;

    static IngameHUDConfig Default();
    // The configuration file; the defaults (logged) when it is missing or broken.
    static IngameHUDConfig Load();
    static std::optional<IngameHUDConfig> FromJson(const std::string& text, std::string* error);
};
