#pragma once

class Scene;
class World;

// Builds the "Outgame" scene, the first scene of the run: the managers (ManagerLoader), the popup
// canvases and, until the outgame pages exist, the development launcher page.
class OutgameScene {
public:
    static constexpr const char* kName = "Outgame";
    static void Register(World& world);
    static void Build(World& world, Scene& scene);
};
