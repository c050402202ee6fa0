#pragma once
#include <glm/glm.hpp>

#include "platform/Component.h"

class CharacterState;
class MeshPart;

// One tile of a board: its coordinates, whether it is occupied and which unit stands on it.
class TileInfo : public Component {
public:
    TileInfo() { receivesUpdates_ = false; }
    CharacterState* unit = nullptr;  // only the tile a unit was placed on refers to it
    int x = 0;
    int y = 0;
    bool isHolding = false;
    glm::vec4 gridMaterial{1.0f, 1.0f, 1.0f, 0.35f};      // look of a free tile
    glm::vec4 gridUsedMaterial{0.2f, 0.8f, 0.3f, 0.55f};  // look of an occupied tile
    MeshPart* rendererToUse = nullptr;

    void Awake() override;
    void HandlingOccupy(bool value);
    bool GetIsHolding() const { return isHolding; }
};
