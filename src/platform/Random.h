#pragma once
#include <cstdint>

// The game's single seedable random generator (xoshiro128**, seeded by splitmix64), one state per
// thread, so that battles fought on several threads at once each repeat exactly.
// Every random choice of the game goes through here, so a seeded headless run repeats exactly.
class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform float in [0, 1], both ends included.
    static float Value();
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    static uint32_t NextUInt();
};
