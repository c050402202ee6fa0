/*
 * Lets the HUD's parts read the battle type and the opponent's log without depending on which
 * managers the world holds, and switches widgets with a null check.
 */
#include "ui/ingame/HudScene.h"

#include "backend/ServerNetworkManager.h"
#include "data/MultiplayLogModel.h"
#include "match/InterSceneDataManager.h"
#include "match/MultiplayController.h"
#include "platform/GameObject.h"
#include "platform/World.h"

BattleType HudScene::CurrentBattleType(World& world) {
    InterSceneDataManager* inter = world.Instance<InterSceneDataManager>();
    return inter ? inter->CurrentBattleType : BattleType::SANDBOX;
}

const MultiplayLogModel* HudScene::OpponentLog(World& world) {
    // A log held by the controller wins over the backend's. The pointer is borrowed from its
    // holder, so callers fetch it again instead of keeping it.
    if (MultiplayController* multiplay = world.Instance<MultiplayController>(); multiplay && multiplay->opponentLog)
        return multiplay->opponentLog;
    ServerNetworkManager* backend = world.Instance<ServerNetworkManager>();
    return backend && backend->enemyMultiplayLog ? &*backend->enemyMultiplayLog : nullptr;
}

void HudScene::SetShown(GameObject* object, bool value) {
    if (object) object->SetActive(value);
}

bool HudScene::IsShown(GameObject* object) { return object && object->activeInHierarchy(); }
