/*
 * Registers a builder for the outgame scene; when the world runs it, the manager loader is created
 * first, then the canvases and the launcher page.
 */
#include "app/OutgameScene.h"

#include "app/DevelopmentLauncher.h"
#include "app/ManagerLoader.h"
#include "platform/World.h"
#include "ui/UICanvasSet.h"

void OutgameScene::Register(World& world) { world.RegisterScene(kName, [](World& w, Scene& s) { Build(w, s); }); }

void OutgameScene::Build(World& world, Scene& scene) {
    (void)scene;
    world.CreateObject("ManagerLoader")->AddComponent<ManagerLoader>();
    UICanvasSet::Build(world);
    DevelopmentLauncher::Build(world);
}
