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

std::vector<ModelPartSpec> ModelBuilder::Parse(const nlohmann::json& parts) {
    std::vector<ModelPartSpec> specs;
    if (!parts.is_array()) return specs;
    for (const auto& p : parts) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) continue;
        ModelPartSpec spec;
        spec.name = p["name"].get<std::string>();
        if (p.contains("parent") && p["parent"].is_string()) spec.parent = p["parent"].get<std::string>();
        std::string shape = p.contains("shape") && p["shape"].is_string() ? p["shape"].get<std::string>() : "box";
        spec.shape = MeshShapeFromName(shape.c_str());
        spec.position = Vec3(p, "position", spec.position);
        spec.rotation = Vec3(p, "rotation", spec.rotation);
        spec.size = Vec3(p, "size", spec.size);
        spec.color = Vec3(p, "color", spec.color);
        specs.push_back(std::move(spec));
    }
    return specs;
}

void ModelBuilder::Build(World& world, GameObject* root, const std::vector<ModelPartSpec>& parts) {
    std::map<std::string, GameObject*> byName;
    for (const ModelPartSpec& spec : parts) {
        auto parentIt = byName.find(spec.parent);
        GameObject* parent = parentIt != byName.end() ? parentIt->second : root;
        GameObject* part = world.CreateObject(spec.name, parent);
        part->layer = root->layer;
        part->transform.localPosition = spec.position;
        part->transform.localRotation = EulerToQuat(spec.rotation);
        if (spec.shape != MeshShape::None) {
            auto* mesh = part->AddComponent<MeshPart>();
            mesh->shape = spec.shape;
            mesh->size = spec.size;
            mesh->color = glm::vec4(spec.color, 1.0f);
        }
        byName[part->name] = part;
    }
}
