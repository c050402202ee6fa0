#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/Component.h"

class Camera;
class UIViewIngameJoystick;

// Drives the in-game scene's battle camera (on the same object): panning by the joystick or the
// arrow keys within a box around the world origin, pinch zoom by the field of view, and the
// authored view presets.
//
// Each frame the pan step is the input (h, 0, v) in the axes of the current preset's reference
// orientation; after every other per-frame step the point looked at moves by twice that step and
// is held within +-maxScreen on each axis. The step is per frame, not per second.
class CameraPosition : public Component {
public:
    static constexpr float kMinFieldOfView = 10.0f;  // degrees
    static constexpr float kMaxFieldOfView = 60.0f;

    UIViewIngameJoystick* virtualJoystick = nullptr;
    float cameraMoveSensivity = 0.25f;  // joystick pan factor (keyboard steps are not scaled)
    float perspectiveZoomSpeed = 1.5f;  // degrees of field of view per pixel and second
    glm::vec3 maxScreen{30.0f, 30.0f, 70.0f};  // half-extents of the pan box; the map's range once loaded
    float camearaZOffset = -45.0f;  // distance behind the point looked at, along the preset's depth axis
    float cameraYOffset = 50.0f;    // height above the point looked at
    glm::vec3 inputDirection{0.0f};  // this frame's pan step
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

private:
    void ReadPanInput();
    void ReadPinch();
    bool viewChosen_ = false;
};
