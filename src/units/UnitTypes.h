#pragma once
#include <cstdint>

// Size class of a unit: decides how much its hits lose against each defender, and LARGE units
// cover a 3x3 block of tiles. NONE is valid: its hits are never reduced.
enum class CharacterSizeType : int32_t { SMALL = 0, MEDIUM = 1, LARGE = 2, NONE = 3 };

enum class CharacterStateType : int32_t { IDLE = 0, ATTACKING = 1, MOVING = 2, DYING = 3, DEAD = 4 };

// Animation set of a unit, chosen on its weapon; a few effect rules depend on it too.
enum class WeaponAnimationType : int32_t {
    SWORD = 0,
    BOW = 1,
    SPEAR = 2,
    CAVALRY = 3,
    RIFLE = 4,
    DUALWEAPON = 5,
    STAFF = 6,
    BALLISTA = 7,
    CATAPULT = 8,
    BOMBER = 9,
    OGREFIGHTER = 10,
    CAVALRYKNIGHT = 11,
    GLADIATOR = 12,
    NONE = 13,
    ZOMBIE = 14,
    DAGGER = 15,
    JAVELIN = 16,
    ASSASSIN = 17,
    NINJA = 18,
    CAVALRYBOW = 19,
    TWOHANDSWORD = 20,
    NECROMANCER = 21,
    PALADIN = 22,
    HUNTRESS = 23
};
constexpr int kWeaponAnimationTypeCount = 24;
const char* WeaponAnimationTypeName(WeaponAnimationType type);
