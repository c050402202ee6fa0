#pragma once
#include <string>

#include "platform/Component.h"

// Moves between the game's scenes: the outgame "Outgame", the in-game scene "Ingame" and the map
// scenes "Map_NN" added on top of the in-game scene. Loads complete on the next frame; callers do
// not wait. Counts the requested scene changes and remembers the scene each one left, so that the
// outgame can tell its first entry of the run (NumberOfSceneChanges() == 0) from a return from a
// battle (PreviousSceneName() == "Ingame"). Application-wide manager: SceneChangeManager::Instance().
class SceneChangeManager : public Component {
public:
    static constexpr const char* kOutgame = "Outgame";
    static constexpr const char* kIngame = "Ingame";

    SceneChangeManager() { receivesUpdates_ = false; }

    static SceneChangeManager* Instance();

    // "Map_" followed by the id written with at least two digits: 3 -> "Map_03", 12 -> "Map_12".
    static std::string MapSceneName(int mapID);

    // Loads the outgame in place of every loaded scene, unless it is already the active scene and
    // forceRestart is false (then nothing happens).
    void LoadOutGame(bool forceRestart);
    // Loads the in-game scene in place of every loaded scene, unless it is already active.
    void LoadInGame();
    // Loads the in-game scene anew, also from the in-game scene itself (a battle watched again).
    void ReloadInGame();
    // Adds the map scene on top of the in-game scene, which stays active; only while the in-game
    // scene is active, and without counting a scene change.
    void LoadMap(int mapID);

    const std::string& PreviousSceneName() const { return previousSceneName_; }
    int NumberOfSceneChanges() const { return numberOfSceneChanges_; }

private:
    std::string ActiveSceneName() const;
    void ChangeTo(const char* sceneName);

    std::string previousSceneName_;
    int numberOfSceneChanges_ = 0;
};
