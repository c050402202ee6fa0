/*
 * Checks how TileMaker turns a board's world size, cell radius and direction into a grid of tiles,
 * and how TileInfo keeps its occupied flag.
 */
#include <gtest/gtest.h>

#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/World.h"

namespace {
// Position, size, radius and direction are set before Init, which lays out the tiles from them.
TileMaker* MakeBoard(World& world, glm::vec2 size, float radius, bool reverse, glm::vec3 position = {0, 0, 0}) {
    GameObject* o = world.CreateObject("Board");
    o->transform.SetPosition(position);
    auto* maker = o->AddComponent<TileMaker>();
    maker->gridWorldSize = size;
    maker->nodeRadius = radius;
    maker->isReverse = reverse;
    maker->showGridOnStart = false;
    maker->Init();
    return maker;
}
}  // namespace

TEST(TileMaker, BuildsGridAtTheRightCorners) {
    World world;
    const glm::vec3 p(3, 0, 7);
    TileMaker* normal = MakeBoard(world, {10, 6}, 0.5f, false, p);
    EXPECT_EQ(normal->gridSizeX, 10);
    EXPECT_EQ(normal->gridSizeY, 6);
    glm::vec3 t00 = normal->Tile(0, 0)->transform.position();
    // Cells are 1 wide (twice the radius), so the left edge is at p.x - 5 and the first centre
    // half a cell further in: 3 - 4.5 = -1.5.
    EXPECT_NEAR(t00.x, p.x - 4.5f, 1e-5);
    EXPECT_NEAR(t00.z, p.z - 2.5f, 1e-5);
    TileMaker* reversed = MakeBoard(world, {10, 6}, 0.5f, true, p);
    glm::vec3 r00 = reversed->Tile(0, 0)->transform.position();
    // A reversed board starts row 0 at the far z edge: 7 + 2.5 = 9.5 instead of 4.5.
    EXPECT_NEAR(r00.z, p.z + 2.5f, 1e-5);
    TileInfo* info = reversed->TileInfoAt(4, 5);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->x, 4);
    EXPECT_EQ(info->y, 5);
    EXPECT_FALSE(info->GetIsHolding());
    EXPECT_EQ(normal->Tile(10, 0), nullptr);  // outside the grid: no tile, no crash
    EXPECT_EQ(normal->Tile(-1, 2), nullptr);
}

TEST(TileMaker, HalfCellsRoundToEven) {
    World world;
    // With cells 1 wide, 2.5 becomes 2 and 3.5 becomes 4; rounding halves up would give 3 for the
    // first.
    EXPECT_EQ(MakeBoard(world, {2.5f, 3.5f}, 0.5f, false)->gridSizeX, 2);
    EXPECT_EQ(MakeBoard(world, {2.5f, 3.5f}, 0.5f, false)->gridSizeY, 4);
}

TEST(TileInfo, OccupyWithoutRendererOnlySetsFlag) {
    World world;
    auto* tile = world.CreateObject("t")->AddComponent<TileInfo>();
    tile->HandlingOccupy(true);
    EXPECT_TRUE(tile->GetIsHolding());
    tile->HandlingOccupy(false);
    EXPECT_FALSE(tile->GetIsHolding());
}
