/*
 * Registers a scene for each numbered map and fills it when it is loaded. Registration keeps only
 * the map's number, so the map data is loaded when the scene is built. All objects hang under one
 * root. The visible parts and the navigation mesh are made separately from the same map data, so
 * changing a mesh here does not change where units can walk.
 */
#include "match/BattlefieldMap.h"

#include "data/Flag.h"
#include "match/MapCameraRange.h"
#include "match/MapData.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/render/MeshPart.h"

void BattlefieldMap::RegisterScenes(World& world) {
    for (const std::string& rel : Resources::List("maps")) {
        // Keeps what follows the first slash. Without a slash, npos + 1 wraps to 0 and the whole
        // text stays.
        std::string name = rel.substr(rel.find('/') + 1);
        if (name.rfind("Map_", 0) != 0) continue;
        // atoi stops at the first character that is not a digit: "Map_02" gives 2, while
        // "Map_test" gives 0 and is skipped.
        int number = std::atoi(name.c_str() + 4);
        if (number <= 0) continue;
        world.RegisterScene(name, [number](World& w, Scene& scene) { Build(w, scene, number); });
    }
}

void BattlefieldMap::Build(World& world, Scene& scene, int mapNumber) {
    std::string error;
    auto map = MapData::Load(mapNumber, &error);
    if (!map) {
        Log::Error("BattlefieldMap.Build: " + error);
        return;
    }
    GameObject* root = world.CreateObject(map->name);
    root->AddComponent<MapCameraRange>()->range = map->cameraRange;

    GameObject* ground = world.CreateObject("Ground", root);
    // The slab is 0.1 thick and its centre sits 0.05 lower, so its top face lies at the height of
    // groundCenter.
    ground->transform.localPosition = map->groundCenter + glm::vec3(0, -0.05f, 0);
    auto* groundMesh = ground->AddComponent<MeshPart>();
    groundMesh->size = {map->groundSize.x, 0.1f, map->groundSize.y};
    groundMesh->color = glm::vec4(map->groundColor, 1.0f);

    for (size_t i = 0; i < map->obstacles.size(); ++i) {
        const auto& o = map->obstacles[i];
        GameObject* rock = world.CreateObject("Obstacle " + std::to_string(i), root);
        // Raised by half its height so that it stands on its given point: the middle of a box 2
        // high sits 1 above it.
        rock->transform.localPosition = o.center + glm::vec3(0, o.size.y / 2, 0);
        rock->transform.localRotation = EulerToQuat({0, o.yaw, 0});
        auto* mesh = rock->AddComponent<MeshPart>();
        mesh->size = o.size;
        mesh->color = glm::vec4(o.color, 1.0f);
    }

    for (size_t i = 0; i < map->flagPoles.size(); ++i) {
        const auto& pole = map->flagPoles[i];
        GameObject* flagPole = world.CreateObject("Flag Pole " + std::to_string(pole.team), root);
        flagPole->transform.localPosition = pole.position;
        auto* stick = world.CreateObject("Pole", flagPole)->AddComponent<MeshPart>();
        stick->shape = MeshShape::Cylinder;
        stick->size = {0.15f, 5.0f, 0.15f};
        stick->transform().localPosition = {0, 2.5f, 0};
        stick->color = {0.45f, 0.35f, 0.25f, 1.0f};
        GameObject* cloth = world.CreateObject("Cloth", flagPole);
        // With a size of 1.2 by 0.8, the cloth reaches from the pole's axis out to x 1.2 and from
        // height 4.0 to 4.8, just below the pole's top at 5.
        cloth->transform.localPosition = {0.6f, 4.4f, 0};
        auto* clothMesh = cloth->AddComponent<MeshPart>();
        clothMesh->size = {1.2f, 0.8f, 0.05f};
        clothMesh->color = pole.team == 1 ? glm::vec4(0.2f, 0.45f, 0.9f, 1) : glm::vec4(0.85f, 0.25f, 0.2f, 1);
        auto* flag = flagPole->AddComponent<Flag>();
        flag->targetTeam = pole.team;
        flag->renderToUse = clothMesh;
    }

    auto* nav = world.CreateObject("Navigation", root)->AddComponent<NavigationSystem>();
    NavMeshBuildResult built = nav->Build(map->ToNavMeshInput());
    // A failed navigation build is only logged; the objects made above stay in the scene.
    if (!built.ok()) Log::Error("BattlefieldMap.Build: " + map->name + ": navigation mesh: " + built.message);
    (void)scene;
}
