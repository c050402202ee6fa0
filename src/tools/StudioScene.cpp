#include "tools/StudioScene.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/physics/Camera.h"
#include "platform/render/MeshPart.h"
#include "units/UnitTemplate.h"

namespace {
constexpr float kFieldOfView = 26.0f;     // degrees, vertical: a long lens flattens the model a little
constexpr float kElevation = 20.0f;       // degrees the camera looks down: the horizon stays out of the picture
constexpr float kPedestalHeight = 0.08f;  // world units
constexpr int kPoseFrames = 24;           // frames of Idle played before the picture
constexpr int kFitRounds = 8;

// The renderer's sun shines from this horizontal direction; the unit turns its front towards it
// and the camera stands a little to one side, so that the face and chest are lit.
const glm::vec2 kTowardsSun = glm::normalize(glm::vec2(-0.45f, -0.35f));
constexpr float kUnitTurn = 0.30f;     // radians from the sun's direction to the unit's front
constexpr float kCameraTurn = -0.40f;  // radians from the sun's direction to the camera

// A slate floor wide enough to fill the picture behind the model at any size of unit.
const glm::vec3 kFloor(0.46f, 0.48f, 0.53f);

glm::vec3 Horizontal(float turn) {
    const float c = std::cos(turn), s = std::sin(turn);
    return {kTowardsSun.x * c - kTowardsSun.y * s, 0.0f, kTowardsSun.x * s + kTowardsSun.y * c};
}

glm::vec3 CampColour(const std::string& camp) {
    if (camp == "ALLIANCE") return {0.20f, 0.40f, 0.86f};
    if (camp == "HORDE") return {0.80f, 0.20f, 0.15f};
    if (camp == "EPIC") return {0.58f, 0.32f, 0.84f};
    return {0.50f, 0.50f, 0.52f};
}

GameObject* AddShape(World& world, const char* name, MeshShape shape, glm::vec3 position, glm::vec3 size, glm::vec3 colour) {
    GameObject* object = world.CreateObject(name);
    object->transform.localPosition = position;
    auto* mesh = object->AddComponent<MeshPart>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->color = glm::vec4(colour, 1.0f);
    return object;
}

bool Drawn(const GameObject& object, const MeshPart& part) {
    return object.activeInHierarchy() && part.enabled() && part.visible && part.shape != MeshShape::None && part.color.a > 0.0f;
}

void CollectCorners(const GameObject& object, std::vector<glm::vec3>& corners) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        const auto* part = dynamic_cast<const MeshPart*>(component.get());
        if (!part || !Drawn(object, *part)) continue;
        const glm::mat4 world = object.transform.localToWorld();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 local(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
            corners.push_back(glm::vec3(world * glm::vec4(local * part->size, 1.0f)));
        }
    }
    for (const Transform* child : object.transform.children()) CollectCorners(*child->gameObject(), corners);
}
}  // namespace

bool StudioScene::Build(World& world, const std::string& characterId, std::string* error) {
    world_ = &world;
    auto unitTemplate = UnitTemplate::Find(characterId);
    if (!unitTemplate) {
        if (error) *error = "unknown unit \"" + characterId + "\" (no usable template units/" + characterId + ".json)";
        return false;
    }
    camp_ = unitTemplate->Json().value("camp", std::string());
    unit_ = unitTemplate->Instantiate(world);
    unit_->transform.localPosition = {0.0f, kPedestalHeight, 0.0f};
    unit_->transform.localRotation = LookRotation(Horizontal(kUnitTurn));
    towardsCamera_ = Horizontal(kCameraTurn);
    Pose(world);
    AddStage(world);
    FitCamera(world);
    return true;
}

void StudioScene::Pose(World& world) {
    world.drawsFrames = true;  // animators pose the parts only in worlds that are drawn
    for (int i = 0; i < kPoseFrames; ++i) world.Step();
}

std::vector<glm::vec3> StudioScene::ModelCorners() const {
    std::vector<glm::vec3> corners;
    if (unit_) CollectCorners(*unit_, corners);
    return corners;
}

void StudioScene::AddStage(World& world) {
    std::vector<glm::vec3> corners = ModelCorners();
    glm::vec3 lo(0.0f), hi(0.0f);
    if (!corners.empty()) {
        lo = hi = corners.front();
        for (const glm::vec3& p : corners) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    const float footprint = std::clamp(std::max(hi.x - lo.x, hi.z - lo.z) * 0.9f, 1.0f, 12.0f);
    pedestalDiameter_ = footprint;
    const glm::vec3 colour = CampColour(camp_);
    AddShape(world, "Studio Floor", MeshShape::Box, {0.0f, -0.05f, 0.0f}, {400.0f, 0.1f, 400.0f}, kFloor);
    AddShape(world, "Pedestal", MeshShape::Cylinder, {0.0f, kPedestalHeight * 0.5f, 0.0f}, {footprint, kPedestalHeight, footprint},
             colour * 0.8f);
    AddShape(world, "Pedestal Top", MeshShape::Cylinder, {0.0f, kPedestalHeight * 0.5f + 0.005f, 0.0f},
             {footprint * 0.88f, kPedestalHeight, footprint * 0.88f}, glm::min(colour * 1.15f + 0.05f, glm::vec3(1.0f)));
}

glm::vec4 StudioScene::Rectangle(const std::vector<glm::vec3>& corners) const {
    glm::vec4 r(1e9f, 1e9f, -1e9f, -1e9f);
    for (const glm::vec3& p : corners) {
        const glm::vec3 s = camera_->WorldToScreenPoint(p);
        r = glm::vec4(std::min(r.x, s.x), std::min(r.y, s.y), std::max(r.z, s.x), std::max(r.w, s.y));
    }
    return r;
}

glm::vec4 StudioScene::ModelOnPicture() const { return camera_ ? Rectangle(ModelCorners()) : glm::vec4(0.0f); }

// Aims at the middle of the model, then walks the camera in or out and sideways until the model's
// rectangle is centred and its larger side fills kFill of the picture.
void StudioScene::FitCamera(World& world) {
    std::vector<glm::vec3> corners = ModelCorners();
    if (corners.empty()) corners.push_back({0.0f, 1.0f, 0.0f});
    // The pedestal's near rim stays in the picture too.
    for (int i = 0; i < 16; ++i) {
        const float a = float(i) * 6.2831853f / 16.0f;
        corners.push_back(glm::vec3(std::cos(a), 0.0f, std::sin(a)) * (pedestalDiameter_ * 0.5f) + glm::vec3(0.0f, kPedestalHeight, 0.0f));
    }
    glm::vec3 lo = corners.front(), hi = corners.front();
    for (const glm::vec3& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    GameObject* object = world.CreateObject("Main Camera");
    camera_ = object->AddComponent<Camera>();
    camera_->fieldOfView = kFieldOfView;
    camera_->nearClipPlane = 0.1f;
    camera_->farClipPlane = 300.0f;
    const float halfAngle = glm::radians(kFieldOfView) * 0.5f;
    const glm::vec3 direction = glm::normalize(towardsCamera_ + glm::vec3(0.0f, std::tan(glm::radians(kElevation)), 0.0f));
    glm::vec3 target = (lo + hi) * 0.5f;
    float distance = std::max(0.5f, glm::length(hi - lo) * 0.5f) / std::sin(halfAngle);
    const glm::vec2 screen = world.screenSize;
    for (int round = 0; round <= kFitRounds; ++round) {
        object->transform.SetPosition(target + direction * distance);
        object->transform.LookAt(target);
        if (round == kFitRounds) break;
        const glm::vec4 r = Rectangle(corners);
        const float filled = std::max((r.z - r.x) / screen.x, (r.w - r.y) / screen.y);
        const glm::vec2 offset = (glm::vec2(r.x + r.z, r.y + r.w) * 0.5f - screen * 0.5f);
        const float worldPerPixel = 2.0f * distance * std::tan(halfAngle) / screen.y;
        target += object->transform.right() * (offset.x * worldPerPixel) + object->transform.up() * (offset.y * worldPerPixel);
        if (filled > 0.0f) distance *= filled / kFill;
    }
}
