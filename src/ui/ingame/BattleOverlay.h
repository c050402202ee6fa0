#pragma once
#include <unordered_map>

#include "platform/Component.h"
#include "platform/render/SceneOverlay.h"

class CameraPosition;
class CharacterState;
class PhaseController;

// What makes a battle readable on the screen, drawn over the units without touching them: each
// unit's body tinted with its team's colour, a white flash when it is hit (green when healed), a
// health bar over its head in its team's colour (during the battle, or once hurt), a glow and a
// short trail on every shot in flight, and a marker over the unit the camera follows. Bars keep a
// readable size on screen at any distance. Only reads the units, shots, phase and camera.
class BattleOverlay : public Component, public SceneOverlay {
public:
    static constexpr glm::vec3 kTeam1Color{0.15f, 0.45f, 1.0f};
    static constexpr glm::vec3 kTeam2Color{1.0f, 0.22f, 0.15f};
    static constexpr float kTeamTint = 0.3f;       // share of the team colour in a unit's body
    static constexpr float kFlashSeconds = 0.18f;  // game time a hit flash fades over
    static constexpr float kFlashTint = 0.75f;

    BattleOverlay() { receivesUpdates_ = false; }

    void Awake() override;
    void OnDestroy() override;

    bool Watches(const std::type_info& type) const override;
    void Begin(World& world, const Frame& frame) override;
    Tint Visit(const Component& component, const glm::mat4& world, Sink& sink) override;
    void End(Sink& sink) override;

    // The tint of a unit at game time now: its team's colour, or the flash of a recent hit.
    // Remembers the unit's hit points between calls.
    Tint TintOf(const CharacterState& unit, double now);

private:
    struct Seen {
        int hp = 0;
        double flashStart = -1.0;
        bool healed = false;
        uint64_t frame = 0;
    };
    Tint VisitUnit(const CharacterState& unit, const glm::mat4& world, Sink& sink);
    void VisitShot(const Component& component, const glm::mat4& world, Sink& sink);
    void AddBar(glm::vec3 at, float width, float fraction, glm::vec3 color, Sink& sink) const;
    float ScreenScale(glm::vec3 at) const;

    Frame frame_;
    double now_ = 0;
    uint64_t drawn_ = 0;  // frames drawn, to forget units no longer seen
    bool battleShown_ = false;
    const CharacterState* followed_ = nullptr;
    std::unordered_map<const CharacterState*, Seen> seen_;
};
