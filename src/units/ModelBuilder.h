#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class GameObject;
class World;

// Builds a model of simple shapes (MeshPart objects) under a root from its authored part list.
// Parts name their parent; a part whose parent is unknown hangs from the root.
class ModelBuilder {
public:
    // Checks a part list; appends one message per broken part (prefixed with where).
    static void Validate(const nlohmann::json& parts, const std::string& where, std::vector<std::string>* errors);
    static void Build(World& world, GameObject* root, const nlohmann::json& parts);
};
