/*
 * Registers the outgame, ingame and battlefield scenes with the world, before the first LoadScene.
 */
#include "app/GameScenes.h"

#include "app/IngameScene.h"
#include "app/outgame/OutgameSceneBuilder.h"
#include "match/BattlefieldMap.h"
#include "platform/World.h"

void GameScenes::Register(World& world) {
    OutgameSceneBuilder::Register(world);
    IngameScene::Register(world);
    BattlefieldMap::RegisterScenes(world);
}
