#pragma once
#include "data/CampaignModel.h"

class TileMaker;
class World;

// Steps shared by the opponent set-ups of the three battle types.
class BattleSetup {
public:
    // Adds the battlefield scene "Map_NN" to the in-game scene (done on the next frame); nothing
    // while another scene is active.
    static void LoadMap(World& world, int mapNumber);
    // Tells the scene that the map is loaded (the battle camera fits itself to its range).
    static void FitCamera(World& world);
    // The board of that name (BattleRules::kTeam1Touchable, ...); null when the scene has none.
    static TileMaker* Board(World& world, const char* name);
    // Tells the scene that only the campaign's camp may be deployed.
    static void LockCampTab(World& world, CampaignType type);
    static void HideFlags(World& world);
    static void RefreshFlags(World& world);
};
