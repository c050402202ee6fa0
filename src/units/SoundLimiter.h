#pragma once

class AudioClip;
class World;

// Asks the sound manager whether an attack clip may start now (one start per clip every 0.15 s
// over all units); without a sound manager every start is allowed.
struct SoundLimiter {
    static bool Allows(World& world, AudioClip* clip);
};
