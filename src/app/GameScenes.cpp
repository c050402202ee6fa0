#include "app/GameScenes.h"

#include "app/OutgameScene.h"
#include "match/BattlefieldMap.h"
#include "match/IngameScene.h"
#include "platform/World.h"

void GameScenes::Register(World& world) {
    OutgameScene::Register(world);
    IngameScene::Register(world);
    BattlefieldMap::RegisterScenes(world);
}
