#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshPart.h"

class GameObject;
class World;

// One authored part of a model.
struct AuthoredModelPart {
    std::string name;
    std::string parent;                // empty: the model root
    MeshShape shape = MeshShape::Box;  // None: an empty pivot
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec3 size{1.0f};
    glm::vec3 color{0.8f};
};

// Builds a model of simple shapes (MeshPart objects) under a root from its authored part list.
// Parts name their parent; a part whose parent is unknown hangs from the root.
class ModelBuilder {
public:
    // Checks a part list; appends one message per broken part (prefixed with where).
    static void Validate(const nlohmann::json& parts, const std::string& where, std::vector<std::string>* errors);
    // The parts of a checked list, read once so that building a model reads no JSON.
    static std::vector<AuthoredModelPart> Parse(const nlohmann::json& parts);
    static void Build(World& world, GameObject* root, const std::vector<AuthoredModelPart>& parts);
};
