#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/Component.h"
#include "platform/ObjectTemplate.h"

class GameObject;
class TileInfo;

// A board: builds the grid of tiles (addressable by integer coordinates) that one team places its
// units on, from the board's world size and tile radius.
class TileMaker : public Component {
public:
    static constexpr float kTileGap = 0.1f;      // world units between two drawn tiles
    static constexpr float kTileHeight = 0.05f;  // world units
    bool showGridOnStart = true;
    glm::vec2 gridWorldSize{20.0f, 20.0f};  // extent along world x and world z
    float nodeRadius = 1.0f;                // half the width of a tile
    ObjectTemplatePtr whiteTile;            // every tile is copied from it
    GameObject* tileParent = nullptr;
    bool isReverse = false;  // rows advance toward -z instead of +z
    float nodeDiameter = 0;
    int gridSizeX = 0;
    int gridSizeY = 0;
    std::vector<GameObject*> tileObjectList;  // [x * gridSizeY + y]

    void Start() override;
    void Init();
    bool IsBuilt() const { return built_; }
    bool InRange(int x, int y) const { return x >= 0 && y >= 0 && x < gridSizeX && y < gridSizeY; }
    // The tile object at (x, y); null outside the grid.
    GameObject* Tile(int x, int y) const;
    TileInfo* TileInfoAt(int x, int y) const;
    // World centre of tile (i, j), computed from the board's position.
    glm::vec3 TileCenter(int i, int j) const;

    // A number of cells rounded to the nearest integer, exact halves to the even neighbour.
    static int RoundHalfToEven(float value);

private:
    bool built_ = false;
};
