#pragma once

class World;

// Leaves the in-game scene for the outgame without any report (the HUD's back button and the
// result popup's OK button): SceneChangeManager.LoadOutGame(false). A world without the scene
// manager loads the "Outgame" scene in place of every scene when it knows one, and otherwise only
// logs the request.
class IngameExit {
public:
    static constexpr const char* kOutgameScene = "Outgame";

    static void LoadOutGame(World& world);
};
