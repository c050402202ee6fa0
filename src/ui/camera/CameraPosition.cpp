/*
 * Drives the battle camera as a ground focus plus a fixed back offset, stretched by the current
 * distance over the preset one. Update only gathers input: it sets the pan direction, the zoomed
 * field of view and which unit is followed. LateUpdate then recovers the focus from the transform,
 * glides it towards a followed unit or the framed armies, adds the pan and writes the position
 * back. Zoom changes the field of view, while following and framing change the distance, so
 * neither undoes the other.
 */
#include "ui/camera/CameraPosition.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "match/CharacterListModel.h"
#include "match/PhaseController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Camera.h"
#include "ui/camera/UIViewIngameJoystick.h"
#include "units/CharacterState.h"

// The inverse rotation turns v into the reference's own axes: with a reference turned 90 degrees
// about y, (0, 0, 1) becomes (-1, 0, 0).
glm::vec3 CameraPosition::InLocalAxes(const glm::quat& reference, glm::vec3 v) { return glm::inverse(reference) * v; }

// A view set before Start keeps its direction. The field of view is stored before any zoom, as
// framing computes with the unzoomed value.
void CameraPosition::Start() {
    cameraToUse = gameObject()->GetComponent<Camera>();
    if (!viewChosen_ && !directionRefs.empty()) currentDirectionRef = directionRefs[0];
    if (cameraToUse) baseFieldOfView_ = cameraToUse->fieldOfView;
}

void CameraPosition::SetCameraView(int idx) {
    const size_t i = size_t(idx);
    // The three preset lists run in parallel, so an index must exist in all of them; otherwise the
    // current view stays untouched.
    if (idx < 0 || i >= cameraViewPosition.size() || i >= cameraViewRotation.size() || i >= directionRefs.size()) {
        Log::Warning("CameraPosition.SetCameraView: no view preset " + std::to_string(idx));
        return;
    }
    transform().SetPosition(cameraViewPosition[i]);
    transform().SetEulerAngles(cameraViewRotation[i]);
    currentDirectionRef = directionRefs[i];
    viewChosen_ = true;
    framesBattle_ = false;
    followed_ = nullptr;
    // Must follow the change of currentDirectionRef, from which the preset distance is computed.
    distance_ = PresetDistance();
}

float CameraPosition::PresetDistance() const {
    return glm::length(glm::vec3(0.0f, cameraYOffset, 0.0f) + InLocalAxes(currentDirectionRef, {0.0f, 0.0f, camearaZOffset}));
}

// Inverts the placement done at the end of LateUpdate. Until a distance is set, the scale is 1.
glm::vec3 CameraPosition::Focus() const {
    const float preset = PresetDistance();
    const float scale = distance_ > 0.0f && preset > 0.0f ? distance_ / preset : 1.0f;
    const glm::vec3 back = glm::vec3(0.0f, cameraYOffset, 0.0f) + InLocalAxes(currentDirectionRef, {0.0f, 0.0f, camearaZOffset});
    return transform().position() - back * scale;
}

// Every phase other than IN_DEPLOY counts as battle; without a PhaseController there is none.
bool CameraPosition::InBattle() const {
    const PhaseController* phase = const_cast<CameraPosition*>(this)->world().Instance<PhaseController>();
    return phase && phase->CurrentGamePhase != GamePhaseType::IN_DEPLOY;
}

// Null or a downed unit ends the following. framesBattle_ is left alone, so framing resumes if it
// was on.
void CameraPosition::Follow(const CharacterState* unit) { followed_ = unit && !unit->IsDown() ? unit : nullptr; }

namespace {
bool Living(const CharacterState* unit) { return unit && !unit->IsDown() && unit->gameObject()->activeInHierarchy(); }

// Entries are passed on unchecked, so f must cope with a null unit.
template <typename F>
void ForEachUnit(World& world, F f) {
    const CharacterListModel* roster = world.Instance<CharacterListModel>();
    if (!roster) return;
    for (const CharacterList* list : {&roster->Team1CharacterList(), &roster->Team2CharacterList()})
        if (*list)
            for (const CharacterState* unit : **list) f(unit);
}
}  // namespace

const CharacterState* CameraPosition::UnitAt(glm::vec2 screen) const {
    if (!cameraToUse) return nullptr;
    const CharacterState* nearest = nullptr;
    float best = kPickRadius;
    ForEachUnit(const_cast<CameraPosition*>(this)->world(), [&](const CharacterState* unit) {
        if (!Living(unit)) return;
        const NavAgent* agent = unit->Agent();
        // Aims at the unit's mid-height: without an agent, 1 above its position.
        const glm::vec3 middle = unit->transform().position() + glm::vec3(0.0f, (agent ? agent->height : 2.0f) * 0.5f, 0.0f);
        const glm::vec3 at = cameraToUse->WorldToScreenPoint(middle);
        // Points behind the camera also project onto the screen and must not be picked.
        if (at.z <= 0.0f) return;
        const float d = glm::distance(glm::vec2(at), screen);
        if (d <= best) {
            best = d;
            nearest = unit;
        }
    });
    return nearest;
}

bool CameraPosition::FramingTarget(glm::vec3* centre, float* distance) const {
    std::vector<float> xs, ys, zs;
    ForEachUnit(const_cast<CameraPosition*>(this)->world(), [&](const CharacterState* unit) {
        if (!Living(unit)) return;
        const glm::vec3 p = unit->transform().position();
        xs.push_back(p.x);
        ys.push_back(p.y);
        zs.push_back(p.z);
    });
    if (xs.empty()) return false;
    // The extent of the bulk of the armies: a tenth of the units on each side may stray outside
    // (stragglers, the last rows of archers), so that the fighting fills the view.
    const size_t skip = xs.size() >= 10 ? xs.size() / 10 : 0;
    // Each axis is sorted by itself, so different units may be dropped on each. With 20 units skip
    // is 2, and the range runs from v[2] to v[17].
    const auto range = [skip](std::vector<float>& v) {
        std::sort(v.begin(), v.end());
        return glm::vec2(v[skip], v[v.size() - 1 - skip]);
    };
    const glm::vec2 x = range(xs), y = range(ys), z = range(zs);
    *centre = glm::vec3((x.x + x.y) * 0.5f, (y.x + y.y) * 0.5f, (z.x + z.y) * 0.5f);
    const float radius = 0.5f * glm::length(glm::vec2(x.y - x.x, z.y - z.x)) + kFramingMargin;
    const float fov = baseFieldOfView_ > 0.0f ? baseFieldOfView_ : (cameraToUse ? cameraToUse->fieldOfView : 45.0f);
    const float halfVertical = glm::radians(fov) * 0.5f;
    const float aspect = cameraToUse ? cameraToUse->aspect() : 16.0f / 9.0f;
    const float halfHorizontal = std::atan(std::tan(halfVertical) * aspect);
    // The narrower half angle decides, so the circle fits both ways: height limits a wide screen,
    // width a tall one. A radius of 20 at 30 degrees needs a distance of about 34.6.
    const float half = std::min(halfVertical, halfHorizontal);
    *distance = std::clamp(radius / std::tan(half), kMinFramingDistance, std::max(kMinFramingDistance, PresetDistance()));
    return true;
}

void CameraPosition::Update() {
    ReadPanInput();
    ReadPinch();
    ReadWheel();
    ReadClick();
}

void CameraPosition::ReadWheel() {
    const float scroll = world().GetInput().mouseScrollDelta();
    if (scroll == 0.0f || !cameraToUse) return;
    cameraToUse->fieldOfView = std::clamp(cameraToUse->fieldOfView - scroll * kWheelZoomStep, kMinFieldOfView, kMaxFieldOfView);
}

void CameraPosition::ReadClick() {
    const Input& input = world().GetInput();
    if (input.GetMouseButtonDown(0)) {
        // A press that starts over the interface never becomes a click, even if released over the
        // field.
        pressed_ = !input.pointerOverUI;
        pressedAt_ = input.mousePosition();
    }
    if (!input.GetMouseButtonUp(0)) return;
    const bool click = pressed_ && glm::distance(input.mousePosition(), pressedAt_) <= kClickSlop;
    pressed_ = false;
    if (!click || !InBattle()) return;
    if (const CharacterState* unit = UnitAt(input.mousePosition())) {
        Follow(unit);
    } else if (followed_) {
        followed_ = nullptr;
        framesBattle_ = true;
    }
}

void CameraPosition::ReadPanInput() {
    const Input& input = world().GetInput();
    float h = input.GetAxis("Horizontal");
    float v = input.GetAxis("Vertical");
    if (virtualJoystick) {
        const glm::vec3 stick = virtualJoystick->InputDirection();
        // A stick at rest leaves the keyboard axes in force; a moved one replaces them.
        if (stick != glm::vec3(0.0f)) {
            h = stick.x * cameraMoveSensivity;
            v = stick.z * cameraMoveSensivity;
        }
    }
    inputDirection = InLocalAxes(currentDirectionRef, {h, 0.0f, v});
    // Any pan takes control from following and framing, which would otherwise pull the focus back.
    if (h != 0.0f || v != 0.0f) {
        framesBattle_ = false;
        followed_ = nullptr;
    }
}

void CameraPosition::ReadPinch() {
    const Input& input = world().GetInput();
    if (input.touchCount() != 2 || !cameraToUse) return;
    const Touch& a = input.GetTouch(0);
    const Touch& b = input.GetTouch(1);
    // Subtracting the deltas gives last frame's finger gap. Fingers spreading from 100 to 120 give
    // -20, which narrows the view and so zooms in.
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float now = glm::length(a.position - b.position);
    const float fov = cameraToUse->fieldOfView + (before - now) * perspectiveZoomSpeed * world().DeltaTime();
    cameraToUse->fieldOfView = std::clamp(fov, kMinFieldOfView, kMaxFieldOfView);
}

void CameraPosition::LateUpdate() {
    const float preset = PresetDistance();
    if (distance_ <= 0.0f) distance_ = preset;
    // Framing starts by itself only on the first battle frame seen, so a later pan is not
    // overridden.
    if (!battleSeen_ && InBattle()) {
        battleSeen_ = true;
        framesBattle_ = true;
    }
    if (followed_) {
        bool listed = false;
        ForEachUnit(world(), [&](const CharacterState* unit) { listed = listed || unit == followed_; });
        // The roster check comes first, so a pointer no longer listed is dropped without being
        // dereferenced.
        if (!listed || !Living(followed_)) {
            followed_ = nullptr;
            framesBattle_ = true;
        }
    }
    // The camera sits at focus + back: the preset's offsets, stretched to the current distance.
    const glm::vec3 offset = InLocalAxes(currentDirectionRef, {0.0f, 0.0f, camearaZOffset});
    const glm::vec3 height(0.0f, cameraYOffset, 0.0f);
    const float stretch = preset > 0.0f ? distance_ / preset : 1.0f;
    glm::vec3 focus = transform().position() - (height + offset) * stretch;
    glm::vec3 target;
    float targetDistance = distance_;
    bool gliding = false;
    if (followed_) {
        target = followed_->transform().position();
        targetDistance = kFollowDistance;
        gliding = true;
    } else if (framesBattle_ && InBattle()) {
        // With no living units this returns false, and the unset target is never read.
        gliding = FramingTarget(&target, &targetDistance);
    }
    if (gliding) {
        // Exponential easing makes the glide independent of frame rate: a rate times time of 0.1
        // covers about 9.5% of the gap, and two steps of 0.05 cover the same.
        const float t = 1.0f - std::exp(-kGlideRate * world().DeltaTime());
        focus += (target - focus) * t;
        distance_ += (targetDistance - distance_) * t;
    }
    focus += 2.0f * inputDirection;
    const glm::vec3 box = glm::abs(maxScreen);
    // Limits the focus, not the camera, on all three axes around the origin: a maxScreen x of 40
    // or -40 allows -40 to 40.
    focus = glm::clamp(focus, -box, box);
    // Recomputed because the glide may have changed distance_; the earlier stretch belongs to the
    // old position.
    const float newStretch = preset > 0.0f ? distance_ / preset : 1.0f;
    transform().SetPosition(focus + (height + offset) * newStretch);
}
