#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"
#include "units/UnitTypes.h"

// The numbers a unit type is configured with, and the unit's level, which scales attack,
// charge attack, range, accuracy and hit points once when written.
class CharacterStat : public Component {
public:
    // The units' level table: levels run 1..kMaxLevel. Growth is applied for the level clamped
    // into it, and a grown stat saturates at the 32-bit range, so no level or template number
    // given can overflow a stat.
    static constexpr int32_t kMaxLevel = 12;

    CharacterStat() { receivesUpdates_ = false; }
    CharacterSizeType characterSizeType = CharacterSizeType::SMALL;
    int32_t cost = 1;
    float coolTime = 1.0f;  // seconds between two normal attacks
    float speed = 3.0f;     // world units per second
    float reduceDamageFromSmall = 0;
    float reduceDamageFromMedium = 0;
    float reduceDamageFromLarge = 0;
    float additionalAttackToSmall = 0;
    float additionalAttackToMedium = 0;
    float additionalAttackToLarge = 0;
    int32_t level = 1;
    int32_t attack = 1;  // negative while a healer heals
    int32_t chargeAttack = 0;
    int32_t maxHP = 1;
    float range = 1.0f;     // attack reach; also the splash and explosion radius
    float accuracy = 1.0f;  // hit probability; not clamped
    float growthForAttack = 0;
    float growthForChargeAttack = 0;
    float growthForMaxHP = 0;
    float growthForRange = 0;
    float growthForAccuracy = 0;

    CharacterSizeType GetCharacterSizeType() const { return characterSizeType; }
    int32_t Cost() const { return cost; }
    float CoolTime() const { return coolTime; }
    float Speed() const { return speed; }
    float ReduceDamageFromSmall() const { return reduceDamageFromSmall; }
    float ReduceDamageFromMedium() const { return reduceDamageFromMedium; }
    float ReduceDamageFromLarge() const { return reduceDamageFromLarge; }
    float AdditionalAttackToSmall() const { return additionalAttackToSmall; }
    float AdditionalAttackToMedium() const { return additionalAttackToMedium; }
    float AdditionalAttackToLarge() const { return additionalAttackToLarge; }
    int32_t Attack() const { return attack; }
    int32_t ChargeAttack() const { return chargeAttack; }
    int32_t MaxHP() const { return maxHP; }
    float Range() const { return range; }
    float Accuracy() const { return accuracy; }

    int32_t Level() const { return level; }
    // Removes the growth of the old level, stores the new one (clamped to 1..kMaxLevel) and
    // applies its growth.
    void SetLevel(int32_t value);

    int32_t AttackAgainstSmall() const;
    int32_t AttackAgainstMedium() const;
    int32_t AttackAgainstLarge() const;

    void InvertDamage() { attack = -attack; }
    void ApplyStatForLevel();
    void DisapplyStatForLevel();

    // The amount a defender with these stats takes from a hit: trunc((1 - reduction) * damage).
    int32_t ReducedDamage(CharacterSizeType attackerSize, int32_t damage) const;

    // Fields by name, in declaration order; missing keys keep their values.
    void ReadJson(const nlohmann::json& j);
    nlohmann::ordered_json ToJson() const;
};
