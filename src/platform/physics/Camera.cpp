/*
 * Converts between world space and screen pixels, and picks a world's main camera. The view and
 * projection matrices are computed afresh on each call from the transform, the public fields and
 * the screen size; the point and ray conversions build on them.
 */
#include "platform/physics/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"

glm::vec2 Camera::screenSize() const {
    glm::vec2 s = world().screenSize;
    // A size of zero or less becomes 1, so aspect and the pixel divisions do not divide by zero.
    return {s.x > 0 ? s.x : 1.0f, s.y > 0 ? s.y : 1.0f};
}

float Camera::aspect() const {
    glm::vec2 s = screenSize();
    return s.x / s.y;
}

glm::mat4 Camera::viewMatrix() const {
    const glm::mat4 frame = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // Flips z after the move into camera space: a point 5 units ahead, at z = 5, ends at -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(frame);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel) const {
    const glm::vec2 s = screenSize();
    // On an 800 by 600 screen, pixel (400, 300) gives (0, 0) and pixel (0, 0) gives (-1, -1).
    const glm::vec2 ndc = pixel / s * 2.0f - 1.0f;
    const glm::mat4 toWorld = glm::inverse(projectionMatrix() * viewMatrix());
    glm::vec4 nearPoint = toWorld * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = toWorld * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    return Ray{a, glm::normalize(b - a)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 pixel = (ndc + 1.0f) * 0.5f * screenSize();
    const float depth = glm::dot(world - transform().position(), transform().forward());
    return {pixel, depth};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const Ray ray = ScreenPointToRay(glm::vec2(screen));
    // The ray runs from the near plane; walk on until the point is screen.z in front of the camera.
    const glm::vec3 forward = transform().forward();
    const float along = glm::dot(ray.direction, forward);
    const float nearDepth = glm::dot(ray.origin - transform().position(), forward);
    // Off-centre rays gain less depth per unit. With along = 0.8, nearDepth = 0.3 and screen.z =
    // 10.3, the walk is 10 / 0.8 = 12.5 units.
    return ray.GetPoint((screen.z - nearDepth) / along);
}

Camera* Camera::main() { return main(World::Current()); }

Camera* Camera::main(const World& world) {
    Camera* first = nullptr;
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        // The name wins at once, even over an enabled camera found earlier.
        if (c->gameObject()->name == "Main Camera") return c;
        if (!first) first = c;
    }
    return first;
}
