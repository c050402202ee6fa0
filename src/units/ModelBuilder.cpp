#include "units/ModelBuilder.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/MeshPart.h"

namespace {
glm::vec3 Vec3(const nlohmann::json& j, const char* key, glm::vec3 fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 3) return fallback;
    for (const auto& v : *it)
        if (!v.is_number()) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}
}  // namespace

void ModelBuilder::Validate(const nlohmann::json& parts, const std::string& where, std::vector<std::string>* errors) {
    if (parts.is_null()) return;
    if (!parts.is_array()) {
        errors->push_back(where + ": \"model\" must be an array of parts");
        return;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto& p = parts[i];
        std::string at = where + ": model part " + std::to_string(i);
        if (!p.is_object()) {
            errors->push_back(at + " is not an object");
            continue;
        }
        if (!p.contains("name") || !p["name"].is_string()) errors->push_back(at + " has no \"name\"");
        std::string shape = p.value("shape", std::string("box"));
        if (shape != "none" && MeshShapeFromName(shape.c_str()) == MeshShape::None)
            errors->push_back(at + " has unknown shape \"" + shape + "\"");
    }
}

void ModelBuilder::Build(World& world, GameObject* root, const nlohmann::json& parts) {
    if (!parts.is_array()) return;
    std::map<std::string, GameObject*> byName;
    for (const auto& p : parts) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) continue;
        std::string parentName = p.value("parent", std::string());
        auto parentIt = byName.find(parentName);
        GameObject* parent = parentIt != byName.end() ? parentIt->second : root;
        GameObject* part = world.CreateObject(p["name"].get<std::string>(), parent);
        part->layer = root->layer;
        part->transform.localPosition = Vec3(p, "position", glm::vec3(0.0f));
        part->transform.localRotation = EulerToQuat(Vec3(p, "rotation", glm::vec3(0.0f)));
        std::string shape = p.value("shape", std::string("box"));
        if (shape != "none") {
            auto* mesh = part->AddComponent<MeshPart>();
            mesh->shape = MeshShapeFromName(shape.c_str());
            mesh->size = Vec3(p, "size", glm::vec3(1.0f));
            mesh->color = glm::vec4(Vec3(p, "color", glm::vec3(0.8f)), 1.0f);
        }
        byName[part->name] = part;
    }
}
