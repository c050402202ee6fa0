#pragma once
#include <glm/glm.hpp>

#include "platform/Component.h"

// How far the battle camera may move over this map (x, zoom, z), copied into the camera's bounds.
class MapCameraRange : public Component {
public:
    MapCameraRange() { receivesUpdates_ = false; }
    glm::vec3 range{30.0f, 40.0f, 35.0f};
};
