/*
 * Requests scene loads from the world, using the active scene's name to skip needless ones. Full
 * changes go through ChangeTo, which keeps the counter and the previous name in step; map loads
 * bypass it.
 */
#include "app/SceneChangeManager.h"

#include <fmt/format.h>

#include "platform/Scene.h"
#include "platform/World.h"

SceneChangeManager* SceneChangeManager::Instance() { return World::Current().Instance<SceneChangeManager>(); }

std::string SceneChangeManager::MapSceneName(int mapID) { return fmt::format("Map_{:02d}", mapID); }

std::string SceneChangeManager::ActiveSceneName() const {
    Scene* active = world().ActiveScene();
    // With no active scene the empty name differs from both scene names, so LoadOutGame and
    // LoadInGame go ahead.
    return active ? active->name : std::string();
}

void SceneChangeManager::ChangeTo(const char* sceneName) {
    numberOfSceneChanges_ += 1;
    // Taken before the load is requested, while the scene being left is still the active one.
    previousSceneName_ = ActiveSceneName();
    world().LoadScene(sceneName, LoadSceneMode::Single);
}

void SceneChangeManager::LoadOutGame(bool forceRestart) {
    if (ActiveSceneName() != kOutgame || forceRestart) ChangeTo(kOutgame);
}

void SceneChangeManager::LoadInGame() {
    if (ActiveSceneName() != kIngame) ChangeTo(kIngame);
}

void SceneChangeManager::ReloadInGame() { ChangeTo(kIngame); }

void SceneChangeManager::LoadMap(int mapID) {
    if (ActiveSceneName() != kIngame) return;
    world().LoadScene(MapSceneName(mapID), LoadSceneMode::Additive);
}
