/*
 * Draws the battle marks in one pass per frame: Begin stores the camera frame, the time, the phase
 * and the followed unit, Visit uses them for each unit or shot, and End drops what is no longer
 * seen. Hit flashes need memory between frames, so seen_ keeps the last hit points of each unit,
 * keyed by its address. The shapes go to the sink as matrices whose columns are the scaled axes
 * and the centre.
 */
#include "ui/ingame/BattleOverlay.h"

#include <algorithm>
#include <cmath>

#include "match/PhaseController.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/nav/NavAgent.h"
#include "ui/camera/CameraPosition.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/Projectile.h"

namespace {
// A box spanning right * size.x, up * size.y around centre, facing the eye.
glm::mat4 Facing(glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 size) {
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(right * size.x, 0.0f);
    m[1] = glm::vec4(up * size.y, 0.0f);
    // The third axis is kept thin but not zero, so the box is almost flat and its matrix can still
    // be inverted.
    m[2] = glm::vec4(glm::normalize(glm::cross(right, up)) * 0.01f, 0.0f);
    m[3] = glm::vec4(centre, 1.0f);
    return m;
}
}  // namespace

void BattleOverlay::Awake() { SceneOverlay::Register(world(), this); }

void BattleOverlay::OnDestroy() { SceneOverlay::Unregister(this); }

// typeid compares the exact type, so a class derived from either of these is not watched.
bool BattleOverlay::Watches(const std::type_info& type) const { return type == typeid(CharacterState) || type == typeid(Projectile); }

void BattleOverlay::Begin(World& w, const Frame& frame) {
    frame_ = frame;
    now_ = w.Time();
    ++drawn_;
    const PhaseController* phase = w.Instance<PhaseController>();
    battleShown_ = phase && phase->CurrentGamePhase != GamePhaseType::IN_DEPLOY;
    const CameraPosition* camera = w.Instance<CameraPosition>();
    // Fetched anew each frame and only compared by address in VisitUnit, never read through.
    followed_ = camera ? camera->Followed() : nullptr;
}

SceneOverlay::Tint BattleOverlay::Visit(const Component& component, const glm::mat4& world, Sink& sink) {
    if (typeid(component) == typeid(CharacterState)) return VisitUnit(static_cast<const CharacterState&>(component), world, sink);
    VisitShot(component, world, sink);
    return {};
}

void BattleOverlay::End(Sink&) {
    // A unit last seen in frame 10 is kept through frame 12 and erased at the end of frame 13.
    // Entries left behind would pile up, and a new unit at the same address would inherit old hit
    // points.
    for (auto it = seen_.begin(); it != seen_.end();) it = it->second.frame + 2 < drawn_ ? seen_.erase(it) : std::next(it);
}

SceneOverlay::Tint BattleOverlay::TintOf(const CharacterState& unit, double now) {
    auto [it, added] = seen_.try_emplace(&unit);
    Seen& seen = it->second;
    // A first sighting takes the hit points as they are, so it starts no flash.
    if (added) seen.hp = unit.currentHP;
    if (unit.currentHP != seen.hp) {
        // A unit not started yet has no hit points: its first ones are no heal.
        if (seen.hp > 0) {
            seen.healed = unit.currentHP > seen.hp;
            seen.flashStart = now;
        }
        seen.hp = unit.currentHP;
    }
    // Marks the entry as used in this frame; End erases entries where this falls behind.
    seen.frame = drawn_;
    const glm::vec3 team = unit.Team() == 1 ? kTeam1Color : kTeam2Color;
    if (unit.IsDown()) return {glm::vec3(0.15f), 0.45f};
    const double since = now - seen.flashStart;
    // A negative flashStart means no flash has begun yet, and a negative since, from a clock that
    // went back, shows none either.
    if (seen.flashStart >= 0.0 && since >= 0.0 && since < kFlashSeconds) {
        const float fade = 1.0f - float(since) / kFlashSeconds;
        // The flash fades to the team's share, not to nothing. Halfway, at 0.09 s, it is 0.75 *
        // 0.5 = 0.375; at 0.12 s it would be 0.25, so kTeamTint's 0.3 holds.
        return {seen.healed ? glm::vec3(0.4f, 1.0f, 0.45f) : glm::vec3(1.0f), std::max(kTeamTint, kFlashTint * fade)};
    }
    return {team, kTeamTint};
}

// Growing with distance cancels the shrinking of perspective: 100 units away gives 2.2. The clamp
// stops this nearer than about 41 units and farther than about 182.
float BattleOverlay::ScreenScale(glm::vec3 at) const { return std::clamp(glm::distance(at, frame_.eye) * 0.022f, 0.9f, 4.0f); }

void BattleOverlay::AddBar(glm::vec3 at, float width, float fraction, glm::vec3 color, Sink& sink) const {
    const float height = width * 0.16f, pad = width * 0.06f;
    sink.Add(MeshShape::Box, Facing(at, frame_.right, frame_.up, {width + pad, height + pad}), glm::vec4(0.05f, 0.05f, 0.06f, 0.85f),
             Layer::Flat);
    const float filled = width * std::clamp(fraction, 0.0f, 1.0f);
    if (filled <= 0.0f) return;
    // Shifts the filled part so that its left end stays put as it shrinks. With width 2 and
    // fraction 0.25, filled is 0.5 and the centre moves 0.75 left, so the left end is still 1 from
    // the middle.
    const glm::vec3 left = at - frame_.right * ((width - filled) * 0.5f);
    sink.Add(MeshShape::Box, Facing(left, frame_.right, frame_.up, {filled, height}), glm::vec4(color, 1.0f), Layer::Flat);
}

SceneOverlay::Tint BattleOverlay::VisitUnit(const CharacterState& unit, const glm::mat4& world, Sink& sink) {
    // Taken before the early return so that the hit points of fallen units are remembered too.
    const Tint tint = TintOf(unit, now_);
    if (unit.IsDown() || unit.currentHP <= 0) return tint;
    const CharacterStat* stat = unit.Stat();
    // Without a stat the present hit points count as the maximum, which gives a full bar and no
    // hurt unit. The lower limit of 1 keeps the division below valid.
    const int maxHP = stat ? std::max(1, stat->MaxHP()) : std::max(1, unit.currentHP);
    const bool hurt = unit.currentHP < maxHP;
    const NavAgent* agent = unit.Agent();
    const float height = agent ? agent->height : 2.0f;
    // Widens the bar for broad units: a radius of 0.8 doubles it, and 0.4 or less leaves it as it
    // is.
    const float girth = agent ? std::clamp(agent->radius / 0.4f, 1.0f, 2.0f) : 1.0f;
    const glm::vec3 feet(world[3]);
    const glm::vec3 head = feet + glm::vec3(0.0f, height + 0.5f, 0.0f);
    const float scale = ScreenScale(head);
    if (battleShown_ || hurt) {
        const glm::vec3 bar = head + frame_.up * (scale * 0.1f);
        AddBar(bar, scale * girth, float(unit.currentHP) / float(maxHP), unit.Team() == 1 ? kTeam1Color : kTeam2Color, sink);
    }
    if (&unit == followed_) {
        glm::mat4 marker = glm::mat4(1.0f);
        marker[0] = glm::vec4(scale * 0.5f, 0, 0, 0);
        marker[1] = glm::vec4(0, -scale * 0.6f, 0, 0);  // a cone pointing down at the unit
        marker[2] = glm::vec4(0, 0, scale * 0.5f, 0);
        marker[3] = glm::vec4(head + glm::vec3(0.0f, scale * 0.75f, 0.0f), 1.0f);
        sink.Add(MeshShape::Cone, marker, glm::vec4(1.0f, 0.86f, 0.2f, 0.95f), Layer::Glow);
    }
    return tint;
}

void BattleOverlay::VisitShot(const Component& component, const glm::mat4& world, Sink& sink) {
    const auto& shot = static_cast<const Projectile&>(component);
    if (shot.isImpacting || shot.TimePassed() >= shot.TotalDuration()) return;
    const glm::vec3 at(world[3]);
    // A zero axis cannot be normalized, so a shot scaled to nothing gets a fixed heading.
    const glm::vec3 forward = glm::length(glm::vec3(world[2])) > 1e-6f ? glm::normalize(glm::vec3(world[2])) : glm::vec3(0, 0, 1);
    const float scale = std::clamp(glm::distance(at, frame_.eye) * 0.008f, 0.3f, 1.2f);
    glm::mat4 glow = glm::mat4(1.0f) * scale;
    glow[3] = glm::vec4(at, 1.0f);
    sink.Add(MeshShape::Sphere, glow, glm::vec4(1.0f, 0.86f, 0.45f, 0.9f), Layer::Glow);
    // The trail: a thin streak behind the shot along its heading.
    glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), forward);
    // A shot flying straight up or down is parallel to the up axis and the cross product vanishes;
    // any level side will do then.
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::vec3(1, 0, 0);
    const glm::vec3 up = glm::cross(forward, side);
    const float length = scale * 4.0f, thickness = scale * 0.35f;
    glm::mat4 trail(1.0f);
    trail[0] = glm::vec4(side * thickness, 0.0f);
    trail[1] = glm::vec4(up * thickness, 0.0f);
    trail[2] = glm::vec4(forward * length, 0.0f);
    // The box is centred half its length behind the shot, so its front end meets the glow.
    trail[3] = glm::vec4(at - forward * (length * 0.5f), 1.0f);
    sink.Add(MeshShape::Box, trail, glm::vec4(1.0f, 0.78f, 0.4f, 0.45f), Layer::Glow);
}
