/*
 * Starts the move to the battle scene: StartIngame sets a flag that turns away later requests,
 * begins the fade and stores the battle type, and a coroutine loads the scene after the delay.
 */
#include "app/outgame/BattleStarter.h"

#include "app/SceneChangeManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/UIViewFadeHUD.h"

BattleStarter::BattleStarter(Component& host) : host_(host) {}

void BattleStarter::StartIngame(BattleType battleType) {
    if (startingIngame_) {
        Log::Warning("OutgameController.StartIngame: a battle is already starting");
        return;
    }
    // Nothing here clears the flag again, so one BattleStarter starts at most one battle.
    startingIngame_ = true;
    World& world = host_.world();
    if (UIViewFadeHUD* fade = world.FindObjectOfType<UIViewFadeHUD>(true)) fade->FadeOut();
    // Written before the delayed load, so the type is in place when the battle scene starts.
    if (InterSceneDataManager* inter = world.Instance<InterSceneDataManager>()) inter->CurrentBattleType = battleType;
    host_.StartCoroutine(LoadInGameLater());
}

Coroutine BattleStarter::LoadInGameLater() {
    co_await WaitForSeconds(kBattleLoadDelaySeconds);
    if (SceneChangeManager* scenes = SceneChangeManager::Instance()) scenes->LoadInGame();
}
