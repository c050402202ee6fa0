#include "ui/camera/CameraPosition.h"

#include <algorithm>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/Camera.h"
#include "ui/camera/UIViewIngameJoystick.h"

glm::vec3 CameraPosition::InLocalAxes(const glm::quat& reference, glm::vec3 v) { return glm::inverse(reference) * v; }

void CameraPosition::Start() {
    cameraToUse = gameObject()->GetComponent<Camera>();
    if (!viewChosen_ && !directionRefs.empty()) currentDirectionRef = directionRefs[0];
}

void CameraPosition::SetCameraView(int idx) {
    const size_t i = size_t(idx);
    if (idx < 0 || i >= cameraViewPosition.size() || i >= cameraViewRotation.size() || i >= directionRefs.size()) {
        Log::Warning("CameraPosition.SetCameraView: no view preset " + std::to_string(idx));
        return;
    }
    transform().SetPosition(cameraViewPosition[i]);
    transform().SetEulerAngles(cameraViewRotation[i]);
    currentDirectionRef = directionRefs[i];
    viewChosen_ = true;
}

void CameraPosition::Update() {
    ReadPanInput();
    ReadPinch();
}

void CameraPosition::ReadPanInput() {
    const Input& input = world().GetInput();
    float h = input.GetAxis("Horizontal");
    float v = input.GetAxis("Vertical");
    if (virtualJoystick) {
        const glm::vec3 stick = virtualJoystick->InputDirection();
        if (stick != glm::vec3(0.0f)) {
            h = stick.x * cameraMoveSensivity;
            v = stick.z * cameraMoveSensivity;
        }
    }
    inputDirection = InLocalAxes(currentDirectionRef, {h, 0.0f, v});
}

void CameraPosition::ReadPinch() {
    const Input& input = world().GetInput();
    if (input.touchCount() != 2 || !cameraToUse) return;
    const Touch& a = input.GetTouch(0);
    const Touch& b = input.GetTouch(1);
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float now = glm::length(a.position - b.position);
    const float fov = cameraToUse->fieldOfView + (before - now) * perspectiveZoomSpeed * world().DeltaTime();
    cameraToUse->fieldOfView = std::clamp(fov, kMinFieldOfView, kMaxFieldOfView);
}

void CameraPosition::LateUpdate() {
    const glm::vec3 offset = InLocalAxes(currentDirectionRef, {0.0f, 0.0f, camearaZOffset});
    const glm::vec3 height(0.0f, cameraYOffset, 0.0f);
    glm::vec3 focus = transform().position() - height - offset;
    focus += 2.0f * inputDirection;
    const glm::vec3 box = glm::abs(maxScreen);
    focus = glm::clamp(focus, -box, box);
    transform().SetPosition(focus + height + offset);
}
