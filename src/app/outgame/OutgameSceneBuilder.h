#pragma once

class Scene;
class World;

// Builds the whole "Outgame" scene, the first scene of the run:
//
//     world.RegisterScene("Outgame", OutgameSceneBuilder::Build);   // or OutgameSceneBuilder::Register(world)
//
// In order: the ManagerLoader (the managers group, once per run); the popup canvases (the scene
// starts covered in black); the page canvas with its backdrop, the main page and the top bar; the
// shop, unit details, campaign selection, leaderboard, weekly reward, daily reward, coupon and news
// screens; the options, flag and nickname popups above them; the sign-in method popup on the
// canvas over the fade; and last the OutgameController with the PageOpen links, wired to all of
// them. The controller comes last so that the cover is in place before it signs in.
class OutgameSceneBuilder {
public:
    static constexpr const char* kSceneName = "Outgame";
    static constexpr const char* kPageCanvas = "Outgame Page Canvas";
    static constexpr int kPageOrder = 10;  // below the popup canvas
    static constexpr const char* kControllerName = "OutgameController";

    static void Build(World& world, Scene& scene);
    static void Register(World& world);
};
