/*
 * Turns an authored JSON part list into a tree of objects in three separate steps. Validate
 * reports what is wrong without changing anything, Parse converts the list to plain structs and
 * replaces bad values with defaults, and Build creates the objects from those structs. Parse and
 * Build report no errors, so mistakes in a list show up only through Validate.
 */
#include "units/ModelBuilder.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/MeshPart.h"

namespace {
// Sizes, offsets, angles and colours of a part stay within this magnitude.
constexpr double kMaxMagnitude = 10000.0;

// The range is checked as a double, before the value is narrowed to float; NaN fails both
// comparisons and is refused.
bool IsBoundedNumber(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return d >= -kMaxMagnitude && d <= kMaxMagnitude;
}

// One bad entry rejects the whole vector: [1, "x", 3] gives the fallback, not a mix of both.
glm::vec3 Vec3(const nlohmann::json& j, const char* key, glm::vec3 fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 3) return fallback;
    for (const auto& v : *it)
        if (!IsBoundedNumber(v)) return fallback;
    return {float((*it)[0].get<double>()), float((*it)[1].get<double>()), float((*it)[2].get<double>())};
}
}  // namespace

void ModelBuilder::Validate(const nlohmann::json& parts, const std::string& where, std::vector<std::string>* errors) {
    // Null stands for a unit with no model and is no error.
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
            // The checks below look up keys, which needs an object; the remaining parts are still
            // checked, so one pass reports them all.
            continue;
        }
        if (!p.contains("name") || !p["name"].is_string()) errors->push_back(at + " has no \"name\"");
        if (p.contains("parent") && !p["parent"].is_string()) errors->push_back(at + ": \"parent\" must be a text");
        auto shape = p.find("shape");
        if (shape != p.end() && !shape->is_string()) {
            errors->push_back(at + ": \"shape\" must be a text");
        } else if (shape != p.end()) {
            const std::string name = shape->get<std::string>();
            // MeshShapeFromName returns None for unknown names as well, so the authored "none" has
            // to be told apart by its text.
            if (name != "none" && MeshShapeFromName(name.c_str()) == MeshShape::None)
                errors->push_back(at + " has unknown shape \"" + name + "\"");
        }
        for (const char* key : {"position", "rotation", "size", "color"}) {
            auto it = p.find(key);
            if (it == p.end()) continue;
            bool ok = it->is_array() && it->size() == 3;
            for (size_t k = 0; ok && k < 3; ++k) ok = IsBoundedNumber((*it)[k]);
            if (!ok) errors->push_back(at + ": \"" + key + "\" must be three numbers within " + std::to_string(int(kMaxMagnitude)));
        }
    }
}

std::vector<AuthoredModelPart> ModelBuilder::Parse(const nlohmann::json& parts) {
    std::vector<AuthoredModelPart> parsed;
    if (!parts.is_array()) return parsed;
    for (const auto& p : parts) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) continue;
        AuthoredModelPart entry;
        entry.name = p["name"].get<std::string>();
        if (p.contains("parent") && p["parent"].is_string()) entry.parent = p["parent"].get<std::string>();
        // A missing shape means a box, while an unknown name becomes None and so ends up as an
        // empty pivot.
        std::string shape = p.contains("shape") && p["shape"].is_string() ? p["shape"].get<std::string>() : "box";
        entry.shape = MeshShapeFromName(shape.c_str());
        entry.position = Vec3(p, "position", entry.position);
        entry.rotation = Vec3(p, "rotation", entry.rotation);
        entry.size = Vec3(p, "size", entry.size);
        entry.color = Vec3(p, "color", entry.color);
        parsed.push_back(std::move(entry));
    }
    return parsed;
}

void ModelBuilder::Build(World& world, GameObject* root, const std::vector<AuthoredModelPart>& parts) {
    std::map<std::string, GameObject*> byName;
    for (const AuthoredModelPart& authored : parts) {
        // Only parts already built can be found, so a parent must come before its children in the
        // list: an "arm" listed ahead of its "body" hangs from the root.
        auto parentIt = byName.find(authored.parent);
        GameObject* parent = parentIt != byName.end() ? parentIt->second : root;
        GameObject* part = world.CreateObject(authored.name, parent);
        part->layer = root->layer;
        part->transform.localPosition = authored.position;
        part->transform.localRotation = EulerToQuat(authored.rotation);
        if (authored.shape != MeshShape::None) {
            auto* mesh = part->AddComponent<MeshPart>();
            mesh->shape = authored.shape;
            // The size goes to the mesh and not to the transform, so child parts are not scaled by
            // it.
            mesh->size = authored.size;
            mesh->color = glm::vec4(authored.color, 1.0f);
        }
        // When two parts share a name, the later one replaces the earlier as parent for the parts
        // that follow.
        byName[part->name] = part;
    }
}
