/*
 * Builds a board as a grid of tile objects centred on its own position and finds tiles again by
 * integer coordinates. Start calls Init unless the grid is switched off or already built; Init
 * derives the tile size and counts, then creates, places and numbers the tiles. Tile and
 * TileInfoAt return null until that has happened.
 */
#include "match/TileMaker.h"

#include <cmath>

#include "match/TileInfo.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"

// nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5 gives
// 2 and 3.5 gives 4.
int TileMaker::RoundHalfToEven(float value) { return int(std::nearbyint(value)); }

void TileMaker::Start() {
    if (showGridOnStart && !built_) Init();
}

// Measured from the corner where i and j are 0, so it needs the nodeDiameter that Init sets. For a
// 20 wide board at the origin with radius 1, i = 0 gives x = -10 + 0 + 1 = -9 and i = 9 gives 9.
glm::vec3 TileMaker::TileCenter(int i, int j) const {
    const glm::vec3 p = transform().position();
    const float w = gridWorldSize.x, h = gridWorldSize.y, d = nodeDiameter, r = nodeRadius;
    const glm::vec3 X(1, 0, 0), Z(0, 0, 1);
    if (!isReverse) {
        glm::vec3 corner = p - X * (w / 2) - Z * (h / 2);
        return corner + X * (float(i) * d + r) + Z * (float(j) * d + r);
    }
    // Reversed boards start at the +z edge, so in the same example j = 0 lies at z = 9 instead of
    // -9.
    glm::vec3 corner = p - X * (w / 2) + Z * (h / 2);
    return corner + X * (float(i) * d + r) - Z * (float(j) * d + r);
}

void TileMaker::Init() {
    if (built_) {
        Log::Warning("TileMaker.Init: " + gameObject()->name + " is already built");
        return;
    }
    // Set before the radius is checked, so a board with a bad radius stays empty and a later Init
    // only warns.
    built_ = true;
    nodeDiameter = 2 * nodeRadius;
    if (nodeDiameter <= 0) {
        Log::Error("TileMaker.Init: " + gameObject()->name + " has a node radius of " + std::to_string(nodeRadius));
        return;
    }
    gridSizeX = std::max(0, RoundHalfToEven(gridWorldSize.x / nodeDiameter));
    gridSizeY = std::max(0, RoundHalfToEven(gridWorldSize.y / nodeDiameter));
    tileObjectList.assign(size_t(gridSizeX) * size_t(gridSizeY), nullptr);
    GameObject* parent = tileParent ? tileParent : gameObject();
    for (int i = 0; i < gridSizeX; ++i) {
        for (int j = 0; j < gridSizeY; ++j) {
            GameObject* tile = whiteTile ? whiteTile->Instantiate(world()) : world().CreateObject("Tile");
            tile->layer = gameObject()->layer;
            for (Transform* child : tile->transform.children()) child->gameObject()->layer = gameObject()->layer;
            glm::vec3 center = TileCenter(i, j);
            tile->transform.SetPosition({center.x, transform().position().y, center.z});
            const glm::vec3 scale{nodeDiameter - kTileGap, kTileHeight, nodeDiameter - kTileGap};
            tile->transform.localScale = scale;
            // The drawn tile leaves a gap to its neighbours; its collider covers the whole square
            // of the node, so that a touch anywhere on the board reaches the tile under it.
            if (auto* box = tile->GetComponent<BoxCollider>()) box->size = {nodeDiameter / scale.x, box->size.y, nodeDiameter / scale.z};
            tile->transform.SetParent(&parent->transform, true);
            TileInfo* info = tile->GetComponent<TileInfo>();
            if (!info) info = tile->AddComponent<TileInfo>();
            info->x = i;
            info->y = j;
            // Column by column: with gridSizeY 10, tile (2, 3) is entry 23. Tile reads with the
            // same formula.
            tileObjectList[size_t(i) * size_t(gridSizeY) + size_t(j)] = tile;
        }
    }
}

GameObject* TileMaker::Tile(int x, int y) const {
    if (!InRange(x, y) || tileObjectList.empty()) return nullptr;
    return tileObjectList[size_t(x) * size_t(gridSizeY) + size_t(y)];
}

TileInfo* TileMaker::TileInfoAt(int x, int y) const {
    GameObject* tile = Tile(x, y);
    return tile ? tile->GetComponent<TileInfo>() : nullptr;
}
