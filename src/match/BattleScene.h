#pragma once
#include "match/IngameSceneConfig.h"

class World;

// The battle part of the in-game scene, the same in the game, the tools and the server: the
// events, phase, rosters, boards, placement, the opponent set-ups and the battle controller.
class BattleScene {
public:
    static constexpr const char* kName = "Ingame";
    // Creates the battle's objects in the scene being built.
    static void Build(World& world, const IngameSceneConfig& config);
    // Registers an "Ingame" scene made of the battle part only (headless battles).
    static void Register(World& world);
};
