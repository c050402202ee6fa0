#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/Component.h"

class Camera;
class CharacterState;
class UIViewIngameJoystick;

// Drives the in-game scene's battle camera (on the same object): panning by the joystick or the
// arrow keys within a box around the world origin, pinch zoom by the field of view, and the
// authored view presets.
//
// Each frame the pan step is the input (h, 0, v) in the axes of the current preset's reference
// orientation; after every other per-frame step the point looked at moves by twice that step and
// is held within +-maxScreen on each axis. The step is per frame, not per second.
//
// During the battle the camera also frames the fighting units on its own: once the battle starts
// it glides (along the current preset's heading) to where every living unit is in view, as close
// as that allows, until the player pans or picks a preset. A click on a unit in the battle follows
// that unit from close by until it falls, a click beside every unit goes back to framing the
// battle. The mouse wheel zooms like a pinch, by the field of view. None of this touches the
// battle: the camera only reads where the units are.
class CameraPosition : public Component {
public:
    static constexpr float kMinFieldOfView = 10.0f;  // degrees
    static constexpr float kMaxFieldOfView = 60.0f;
    static constexpr float kWheelZoomStep = 4.0f;    // degrees of field of view per wheel notch
    static constexpr float kPickRadius = 48.0f;      // pixels around a unit that a click picks it by
    static constexpr float kClickSlop = 10.0f;       // pixels a press may move and still be a click
    static constexpr float kFollowDistance = 16.0f;  // world units from a followed unit
    static constexpr float kMinFramingDistance = 18.0f;
    static constexpr float kFramingMargin = 4.0f;  // world units around the outermost units
    static constexpr float kGlideRate = 3.0f;      // per second: how fast framing and following catch up

    UIViewIngameJoystick* virtualJoystick = nullptr;
    float cameraMoveSensivity = 0.25f;         // joystick pan factor (keyboard steps are not scaled)
    float perspectiveZoomSpeed = 1.5f;         // degrees of field of view per pixel and second
    glm::vec3 maxScreen{30.0f, 30.0f, 70.0f};  // half-extents of the pan box; the map's range once loaded
    float camearaZOffset = -45.0f;             // distance behind the point looked at, along the preset's depth axis
    float cameraYOffset = 50.0f;               // height above the point looked at
    glm::vec3 inputDirection{0.0f};            // this frame's pan step
    std::vector<glm::vec3> cameraViewPosition;
    std::vector<glm::vec3> cameraViewRotation;  // Euler angles, degrees
    std::vector<glm::quat> directionRefs;       // the pan axes of each preset
    glm::quat currentDirectionRef{1.0f, 0.0f, 0.0f, 0.0f};
    Camera* cameraToUse = nullptr;

    CameraPosition() { receivesLateUpdate_ = true; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Moves the camera to preset idx and pans along its axes from now on; other indices are
    // refused (logged).
    void SetCameraView(int idx);

    // The vector v expressed in the local axes of the reference orientation.
    static glm::vec3 InLocalAxes(const glm::quat& reference, glm::vec3 v);

    // Whether the camera frames the battle's living units on its own (from the start of the battle
    // until the player pans or picks a preset).
    bool FramesBattle() const { return framesBattle_; }
    // The unit followed from close by, or null.
    const CharacterState* Followed() const { return followed_; }
    void Follow(const CharacterState* unit);
    // How far the camera is from the point it looks at (the preset's offsets give the default).
    float Distance() const { return distance_; }
    // The point looked at now.
    glm::vec3 Focus() const;
    // The living unit drawn nearest the screen point, within kPickRadius pixels; null if none.
    const CharacterState* UnitAt(glm::vec2 screen) const;

private:
    void ReadPanInput();
    void ReadPinch();
    void ReadWheel();
    void ReadClick();
    bool InBattle() const;
    float PresetDistance() const;
    // The centre and the distance that frame every living unit; false without any.
    bool FramingTarget(glm::vec3* centre, float* distance) const;
    bool viewChosen_ = false;
    bool framesBattle_ = false;
    bool battleSeen_ = false;
    const CharacterState* followed_ = nullptr;
    float distance_ = 0.0f;  // 0 until first placed: the preset's
    float baseFieldOfView_ = 0.0f;
    glm::vec2 pressedAt_{0.0f};
    bool pressed_ = false;
};
