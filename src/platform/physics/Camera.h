#pragma once
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/physics/Physics.h"

// A camera on its object: it sits at the object's position and looks along its forward (+z),
// with its up (+y) up the screen and its right (+x) to the right. Screen points are pixels with
// the origin at the bottom left, over World::screenSize.
//
// The matrices follow OpenGL's clip conventions: viewMatrix() maps the camera's forward to -z
// (a mirror of the object's frame, so front faces wind clockwise on screen), and
// projectionMatrix() maps depth to -1..1 between the clip planes.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, world units (orthographic)

    Camera() { receivesUpdates_ = false; }

    float aspect() const;  // width over height of the screen
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    // The ray from the near plane through the pixel, away from the camera.
    Ray ScreenPointToRay(glm::vec2 pixel) const;
    // Pixel x, y of a world point, and z its distance in front of the camera along its forward
    // (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The world point at pixel x, y and distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

    // The camera of the current world the game looks through: the first active, enabled camera on
    // an object named "Main Camera", else the first active, enabled camera; null without one.
    static Camera* main();
    static Camera* main(const World& world);

private:
    glm::vec2 screenSize() const;
};
