#pragma once

class Scene;
class World;

// Builds the "Ingame" scene as the game shows it: the canvases and the HUD, the battle itself
// (BattleScene) and the match controller that connects the battle to the backend and the screen.
class IngameScene {
public:
    static constexpr const char* kName = "Ingame";
    static void Register(World& world);
    static void Build(World& world, Scene& scene);
};
