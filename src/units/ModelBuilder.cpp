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
        ModelPartSpec entry;
        entry.name = p["name"].get<std::string>();
        if (p.contains("parent") && p["parent"].is_string()) entry.parent = p["parent"].get<std::string>();
        std::string shape = p.contains("shape") && p["shape"].is_string() ? p["shape"].get<std::string>() : "box";
        entry.shape = MeshShapeFromName(shape.c_str());
        entry.position = Vec3(p, "position", entry.position);
        entry.rotation = Vec3(p, "rotation", entry.rotation);
        entry.size = Vec3(p, "size", entry.size);
        entry.color = Vec3(p, "color", entry.color);
        specs.push_back(std::move(entry));
    }
    return specs;
}

void ModelBuilder::Build(World& world, GameObject* root, const std::vector<ModelPartSpec>& parts) {
    std::map<std::string, GameObject*> byName;
    for (const ModelPartSpec& authored : parts) {
        auto parentIt = byName.find(authored.parent);
        GameObject* parent = parentIt != byName.end() ? parentIt->second : root;
        GameObject* part = world.CreateObject(authored.name, parent);
        part->layer = root->layer;
        part->transform.localPosition = authored.position;
        part->transform.localRotation = EulerToQuat(authored.rotation);
        if (authored.shape != MeshShape::None) {
            auto* mesh = part->AddComponent<MeshPart>();
            mesh->shape = authored.shape;
            mesh->size = authored.size;
            mesh->color = glm::vec4(authored.color, 1.0f);
        }
        byName[part->name] = part;
    }
}
