/*
 * Scales a unit's numbers with its level, works out damage by size class, and moves those numbers
 * to and from JSON. SetLevel ties the level methods together, and both of them overwrite the live
 * members, so the damage methods see whatever growth is in attack at that moment. ReadJson and
 * ToJson walk one shared field table, which keeps their keys the same. Neither applies growth:
 * level and the numbers it affects are copied as they stand.
 */
#include "units/CharacterStat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "data/JsonFieldTable.h"

// The enum's number is the index into the table, so the names must stay in the order of the enum's
// values. A number outside the table gives "SWORD".
const char* WeaponAnimationTypeName(WeaponAnimationType type) {
    static const char* names[kWeaponAnimationTypeCount] = {
        "SWORD",    "BOW",      "SPEAR",       "CAVALRY",       "RIFLE",        "DUALWEAPON",  "STAFF",   "BALLISTA",
        "CATAPULT", "BOMBER",   "OGREFIGHTER", "CAVALRYKNIGHT", "GLADIATOR",    "NONE",        "ZOMBIE",  "DAGGER",
        "JAVELIN",  "ASSASSIN", "NINJA",       "CAVALRYBOW",    "TWOHANDSWORD", "NECROMANCER", "PALADIN", "HUNTRESS"};
    int i = int(type);
    return i >= 0 && i < kWeaponAnimationTypeCount ? names[i] : "SWORD";
}

namespace {

// Levels above the first, for the level clamped into the level table.
float LevelSteps(int32_t level) { return float(std::clamp(level, 1, CharacterStat::kMaxLevel) - 1); }

// `value` with its growth trunc(growth * value * steps) added (sign 1) or taken away (sign -1);
// the result saturates at the 32-bit range, and a growth that is not a number changes nothing.
int32_t Grown(int32_t value, float growth, float steps, int sign) {
    // The sum is done in double, which holds every 32-bit integer exactly, so adding two of them
    // cannot overflow before the final clamp.
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    const float delta = growth * (float(value) * steps);
    // Has to come before the clamp: NaN passes through std::clamp, and converting it to an integer
    // is undefined. An infinite growth at zero steps ends up here.
    if (std::isnan(delta)) return value;
    // Value 50, growth 0.15 and 3 steps give 22.5, cut to 22: the result is 72 with sign 1 and 28
    // with sign -1.
    const double truncated = std::trunc(std::clamp(double(delta), kLowest, kHighest));
    return int32_t(std::clamp(double(value) + sign * truncated, kLowest, kHighest));
}

}  // namespace

void CharacterStat::SetLevel(int32_t value) {
    // Must run before level is overwritten, because it takes its step count from the old level.
    DisapplyStatForLevel();
    level = std::clamp(value, 1, kMaxLevel);
    ApplyStatForLevel();
}

// Grows the current values, not a stored base, so a second call would add growth on top of the
// first. At level 1 there are zero steps and finite growths change nothing.
void CharacterStat::ApplyStatForLevel() {
    const float n = LevelSteps(level);
    attack = Grown(attack, growthForAttack, n, 1);
    chargeAttack = Grown(chargeAttack, growthForChargeAttack, n, 1);
    // Range and accuracy use the same formula without Grown's whole-number cut and limits: range
    // 2.0 with growth 0.25 at level 3 becomes 2.0 + 0.25 * 4.0 = 3.0.
    range = range + growthForRange * (range * n);
    accuracy = accuracy + growthForAccuracy * (accuracy * n);
    maxHP = Grown(maxHP, growthForMaxHP, n, 1);
}

void CharacterStat::DisapplyStatForLevel() {
    const float n = LevelSteps(level);
    attack = Grown(attack, growthForAttack, n, -1);
    chargeAttack = Grown(chargeAttack, growthForChargeAttack, n, -1);
    range = range - growthForRange * (range * n);
    accuracy = accuracy - growthForAccuracy * (accuracy * n);
    maxHP = Grown(maxHP, growthForMaxHP, n, -1);
}

// The bonus is a fraction of attack and the product is cut toward zero: attack 25 with a bonus of
// 0.3 gives 32.5, returned as 32.
int32_t CharacterStat::AttackAgainstSmall() const { return int32_t((1.0f + additionalAttackToSmall) * float(attack)); }
int32_t CharacterStat::AttackAgainstMedium() const { return int32_t((1.0f + additionalAttackToMedium) * float(attack)); }
int32_t CharacterStat::AttackAgainstLarge() const { return int32_t((1.0f + additionalAttackToLarge) * float(attack)); }

// Reductions are fractions as well: 0.25 against a damage of 30 leaves 22.5, returned as 22.
int32_t CharacterStat::ReducedDamage(CharacterSizeType attackerSize, int32_t damage) const {
    float factor;
    switch (attackerSize) {
        case CharacterSizeType::SMALL: factor = 1.0f - reduceDamageFromSmall; break;
        case CharacterSizeType::MEDIUM: factor = 1.0f - reduceDamageFromMedium; break;
        case CharacterSizeType::LARGE: factor = 1.0f - reduceDamageFromLarge; break;
        // Any other size class has no reduction, and returning early spares the damage a rounding
        // trip through float.
        default: return damage;
    }
    return int32_t(factor * float(damage));
}

namespace {

// Every configured number, in declaration order.
const auto kFields = std::tuple{JsonField{"characterSizeType", &CharacterStat::characterSizeType},
                                JsonField{"cost", &CharacterStat::cost},
                                JsonField{"coolTime", &CharacterStat::coolTime},
                                JsonField{"speed", &CharacterStat::speed},
                                JsonField{"reduceDamageFromSmall", &CharacterStat::reduceDamageFromSmall},
                                JsonField{"reduceDamageFromMedium", &CharacterStat::reduceDamageFromMedium},
                                JsonField{"reduceDamageFromLarge", &CharacterStat::reduceDamageFromLarge},
                                JsonField{"additionalAttackToSmall", &CharacterStat::additionalAttackToSmall},
                                JsonField{"additionalAttackToMedium", &CharacterStat::additionalAttackToMedium},
                                JsonField{"additionalAttackToLarge", &CharacterStat::additionalAttackToLarge},
                                JsonField{"level", &CharacterStat::level},
                                JsonField{"attack", &CharacterStat::attack},
                                JsonField{"chargeAttack", &CharacterStat::chargeAttack},
                                JsonField{"maxHP", &CharacterStat::maxHP},
                                JsonField{"range", &CharacterStat::range},
                                JsonField{"accuracy", &CharacterStat::accuracy},
                                JsonField{"growthForAttack", &CharacterStat::growthForAttack},
                                JsonField{"growthForChargeAttack", &CharacterStat::growthForChargeAttack},
                                JsonField{"growthForMaxHP", &CharacterStat::growthForMaxHP},
                                JsonField{"growthForRange", &CharacterStat::growthForRange},
                                JsonField{"growthForAccuracy", &CharacterStat::growthForAccuracy}};

// The size type is stored as its number.
template <typename T>
using StoredNumber = std::conditional_t<std::is_enum_v<T>, int32_t, T>;

}  // namespace

// Unit files are authored by hand: a member that is not a number is passed over, a fractional
// number read into an integral field is cut to its integral part.
void CharacterStat::ReadJson(const nlohmann::json& j) {
    // Anything but an object leaves the stat untouched.
    if (!j.is_object()) return;
    ForEachJsonField(kFields, [&](const auto& field) {
        using Value = std::remove_reference_t<decltype(this->*field.member)>;
        auto it = j.find(field.key);
        // A missing key keeps the member's present value, so a file may list just some of the
        // fields. Level is stored directly, without SetLevel's clamp; LevelSteps limits it when it
        // is used.
        if (it != j.end() && it->is_number()) this->*field.member = Value(it->template get<StoredNumber<Value>>());
    });
}

// Numbers as they are held: a float is written as the double it converts to.
nlohmann::ordered_json CharacterStat::ToJson() const {
    // The ordered variant keeps insertion order, so the keys come out in the order of kFields.
    nlohmann::ordered_json j;
    ForEachJsonField(kFields, [&](const auto& field) {
        using Value = std::remove_cvref_t<decltype(this->*field.member)>;
        j[field.key] = StoredNumber<Value>(this->*field.member);
    });
    return j;
}
