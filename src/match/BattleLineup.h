#pragma once
#include <cstdint>

class World;

// The canonical start of a battle. The units standing on the boards are taken off and placed
// again, team 1's board first, then team 2's touchable and untouchable boards, each in tile order
// (x, then y); the navigation crowd is made anew and the generator is seeded with the battle's
// seed. Whatever happened during the deployment (placements undone, the order in which a replay
// or the player placed units, the crowd's growth, animations played), the battle that follows
// depends only on which unit stands on which tile at which level, and on the seed.
class BattleLineup {
public:
    static void Rebuild(World& world, uint64_t seed);
};
