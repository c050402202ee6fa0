/*
 * Draws random numbers from a four-word state held per thread: InitState fills it, NextUInt
 * advances it, and the other draws build on NextUInt.
 */
#include "platform/Random.h"

namespace {
// A thread that never calls InitState starts from these fixed words, since seeding reaches only
// the calling thread.
thread_local uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x7F4A7C15u};

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s[0] = uint32_t(a);
    s[1] = uint32_t(a >> 32);
    s[2] = uint32_t(b);
    s[3] = uint32_t(b >> 32);
    // An all-zero state would stay zero for ever, as each step only shifts, rotates and xors.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

uint32_t Random::NextUInt() {
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can be drawn.
    return float(NextUInt() >> 8) / float(0xFFFFFF);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

// An empty range returns without advancing the state. Range(3, 7) has span 4, so a draw of 10
// gives 3 + 10 % 4 = 5.
int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint32_t span = uint32_t(maxExclusive - min);
    return min + int(NextUInt() % span);
}
