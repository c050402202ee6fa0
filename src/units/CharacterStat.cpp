/*
 * Holds the arithmetic on a unit's configured numbers: growth by level, damage bonuses and
 * reductions by size, and JSON reading and writing. Level changes rewrite the stat fields in
 * place, so the getters, the damage methods and ToJson work on the current values. One field table
 * drives both JSON directions, so a field added there is read and written alike.
 */
#include "units/CharacterStat.h"

#include <nlohmann/json.hpp>

#include "data/JsonFieldTable.h"

const char* WeaponAnimationTypeName(WeaponAnimationType type) {
    // Indexed by the enum's number, so the order must follow the enum's values.
    static const char* names[kWeaponAnimationTypeCount] = {
        "SWORD",    "BOW",      "SPEAR",       "CAVALRY",       "RIFLE",        "DUALWEAPON",  "STAFF",   "BALLISTA",
        "CATAPULT", "BOMBER",   "OGREFIGHTER", "CAVALRYKNIGHT", "GLADIATOR",    "NONE",        "ZOMBIE",  "DAGGER",
        "JAVELIN",  "ASSASSIN", "NINJA",       "CAVALRYBOW",    "TWOHANDSWORD", "NECROMANCER", "PALADIN", "HUNTRESS"};
    int i = int(type);
    // A number outside the table is reported as SWORD, which keeps the lookup in bounds.
    return i >= 0 && i < kWeaponAnimationTypeCount ? names[i] : "SWORD";
}

void CharacterStat::SetLevel(int32_t value) {
    DisapplyStatForLevel();
    // Both helpers read the level field, so the assignment has to stand between them.
    level = value;
    ApplyStatForLevel();
}

// Growth is linear in the levels above 1: attack 100 with growth 0.1 at level 3 gains int(0.1 *
// 200) = 20 and becomes 120. Level 1 adds nothing. The fields are overwritten, so a second call
// would grow the grown values. Integer stats drop the fraction of the gain, while range and
// accuracy keep it.
void CharacterStat::ApplyStatForLevel() {
    const float n = float(level - 1);
    attack = attack + int32_t(growthForAttack * (float(attack) * n));
    chargeAttack = chargeAttack + int32_t(growthForChargeAttack * (float(chargeAttack) * n));
    range = range + growthForRange * (range * n);
    accuracy = accuracy + growthForAccuracy * (accuracy * n);
    maxHP = maxHP + int32_t(growthForMaxHP * (float(maxHP) * n));
}

void CharacterStat::DisapplyStatForLevel() {
    const float n = float(level - 1);
    attack = attack - int32_t(growthForAttack * (float(attack) * n));
    chargeAttack = chargeAttack - int32_t(growthForChargeAttack * (float(chargeAttack) * n));
    range = range - growthForRange * (range * n);
    accuracy = accuracy - growthForAccuracy * (accuracy * n);
    maxHP = maxHP - int32_t(growthForMaxHP * (float(maxHP) * n));
}

// The bonus is a fraction of attack and the result is cut toward zero: attack 10 with a bonus of
// 0.25 gives 12.5, stored as 12. A healer's negative attack keeps its sign, so -10 gives -12.
int32_t CharacterStat::AttackAgainstSmall() const { return int32_t((1.0f + additionalAttackToSmall) * float(attack)); }
int32_t CharacterStat::AttackAgainstMedium() const { return int32_t((1.0f + additionalAttackToMedium) * float(attack)); }
int32_t CharacterStat::AttackAgainstLarge() const { return int32_t((1.0f + additionalAttackToLarge) * float(attack)); }

// The reduction is picked by the attacker's size, not the defender's. With a reduction of 0.25,
// damage 10 becomes 7.5 and is returned as 7. The factor is not clamped, so a reduction above 1
// turns damage negative.
int32_t CharacterStat::ReducedDamage(CharacterSizeType attackerSize, int32_t damage) const {
    float factor;
    switch (attackerSize) {
        case CharacterSizeType::SMALL: factor = 1.0f - reduceDamageFromSmall; break;
        case CharacterSizeType::MEDIUM: factor = 1.0f - reduceDamageFromMedium; break;
        case CharacterSizeType::LARGE: factor = 1.0f - reduceDamageFromLarge; break;
        // A size outside the three named ones leaves the damage unreduced.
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
    // Anything but an object leaves the stats as they are.
    if (!j.is_object()) return;
    // Fields are written directly: a level read here is stored without applying its growth.
    ForEachJsonField(kFields, [&](const auto& field) {
        using Value = std::remove_reference_t<decltype(this->*field.member)>;
        auto it = j.find(field.key);
        // Strings, booleans and null fail the number test, so the member keeps its value. An enum
        // is read as int32_t and then cast, with no check that the number names one of its values.
        if (it != j.end() && it->is_number()) this->*field.member = Value(it->template get<StoredNumber<Value>>());
    });
}

// Numbers as they are held: a float is written as the double it converts to.
nlohmann::ordered_json CharacterStat::ToJson() const {
    // The ordered type keeps insertion order, so the keys come out in the order of the field
    // table.
    nlohmann::ordered_json j;
    ForEachJsonField(kFields, [&](const auto& field) {
        using Value = std::remove_cvref_t<decltype(this->*field.member)>;
        // The enum becomes a plain number here. A float of 0.1 is written as 0.10000000149011612,
        // the double nearest to what the field really holds, and reads back as the same float.
        j[field.key] = StoredNumber<Value>(this->*field.member);
    });
    return j;
}
