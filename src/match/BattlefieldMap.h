#pragma once
#include <string>

class Scene;
class World;

// Battlefield map scenes ("Map_01", ...): ground, obstacles, navigation, camera range and flag poles,
// built from content/maps. A broken map file is logged and builds an empty scene.
class BattlefieldMap {
public:
    // Registers a scene for every map file under content/maps.
    static void RegisterScenes(World& world);
    static void Build(World& world, Scene& scene, int mapNumber);
};
