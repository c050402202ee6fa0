/*
 * Returns to the outgame through the scene manager when there is one, and otherwise loads the
 * scene directly.
 */
#include "ui/ingame/IngameExit.h"

#include "app/SceneChangeManager.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/World.h"

void IngameExit::LoadOutGame(World& world) {
    if (SceneChangeManager* scenes = world.Instance<SceneChangeManager>()) {
        scenes->LoadOutGame(false);
        return;
    }
    if (!world.HasScene(kOutgameScene)) {
        Log::Warning("IngameExit.LoadOutGame: there is no \"Outgame\" scene to return to");
        return;
    }
    Scene* active = world.ActiveScene();
    // Already in the outgame: loading again would restart that scene.
    if (active && active->name == kOutgameScene) return;
    world.LoadScene(kOutgameScene);
}
