#include "units/CharacterStat.h"

#include <nlohmann/json.hpp>

const char* WeaponAnimationTypeName(WeaponAnimationType type) {
    static const char* names[kWeaponAnimationTypeCount] = {
        "SWORD", "BOW", "SPEAR", "CAVALRY", "RIFLE", "DUALWEAPON", "STAFF", "BALLISTA", "CATAPULT", "BOMBER", "OGREFIGHTER", "CAVALRYKNIGHT",
        "GLADIATOR", "NONE", "ZOMBIE", "DAGGER", "JAVELIN", "ASSASSIN", "NINJA", "CAVALRYBOW", "TWOHANDSWORD", "NECROMANCER", "PALADIN", "HUNTRESS"};
    int i = int(type);
    return i >= 0 && i < kWeaponAnimationTypeCount ? names[i] : "SWORD";
}

void CharacterStat::SetLevel(int32_t value) {
    DisapplyStatForLevel();
    level = value;
    ApplyStatForLevel();
}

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

int32_t CharacterStat::AttackAgainstSmall() const { return int32_t((1.0f + additionalAttackToSmall) * float(attack)); }
int32_t CharacterStat::AttackAgainstMedium() const { return int32_t((1.0f + additionalAttackToMedium) * float(attack)); }
int32_t CharacterStat::AttackAgainstLarge() const { return int32_t((1.0f + additionalAttackToLarge) * float(attack)); }

int32_t CharacterStat::ReducedDamage(CharacterSizeType attackerSize, int32_t damage) const {
    float factor;
    switch (attackerSize) {
        case CharacterSizeType::SMALL: factor = 1.0f - reduceDamageFromSmall; break;
        case CharacterSizeType::MEDIUM: factor = 1.0f - reduceDamageFromMedium; break;
        case CharacterSizeType::LARGE: factor = 1.0f - reduceDamageFromLarge; break;
        default: return damage;
    }
    return int32_t(factor * float(damage));
}

void CharacterStat::ReadJson(const nlohmann::json& j) {
    if (!j.is_object()) return;
    auto num = [&](const char* key, auto& field) {
        auto it = j.find(key);
        if (it != j.end() && it->is_number()) field = it->template get<std::remove_reference_t<decltype(field)>>();
    };
    int32_t size = int32_t(characterSizeType);
    num("characterSizeType", size);
    characterSizeType = CharacterSizeType(size);
    num("cost", cost);
    num("coolTime", coolTime);
    num("speed", speed);
    num("reduceDamageFromSmall", reduceDamageFromSmall);
    num("reduceDamageFromMedium", reduceDamageFromMedium);
    num("reduceDamageFromLarge", reduceDamageFromLarge);
    num("additionalAttackToSmall", additionalAttackToSmall);
    num("additionalAttackToMedium", additionalAttackToMedium);
    num("additionalAttackToLarge", additionalAttackToLarge);
    num("level", level);
    num("attack", attack);
    num("chargeAttack", chargeAttack);
    num("maxHP", maxHP);
    num("range", range);
    num("accuracy", accuracy);
    num("growthForAttack", growthForAttack);
    num("growthForChargeAttack", growthForChargeAttack);
    num("growthForMaxHP", growthForMaxHP);
    num("growthForRange", growthForRange);
    num("growthForAccuracy", growthForAccuracy);
}

nlohmann::ordered_json CharacterStat::ToJson() const {
    nlohmann::ordered_json j;
    j["characterSizeType"] = int32_t(characterSizeType);
    j["cost"] = cost;
    j["coolTime"] = coolTime;
    j["speed"] = speed;
    j["reduceDamageFromSmall"] = reduceDamageFromSmall;
    j["reduceDamageFromMedium"] = reduceDamageFromMedium;
    j["reduceDamageFromLarge"] = reduceDamageFromLarge;
    j["additionalAttackToSmall"] = additionalAttackToSmall;
    j["additionalAttackToMedium"] = additionalAttackToMedium;
    j["additionalAttackToLarge"] = additionalAttackToLarge;
    j["level"] = level;
    j["attack"] = attack;
    j["chargeAttack"] = chargeAttack;
    j["maxHP"] = maxHP;
    j["range"] = range;
    j["accuracy"] = accuracy;
    j["growthForAttack"] = growthForAttack;
    j["growthForChargeAttack"] = growthForChargeAttack;
    j["growthForMaxHP"] = growthForMaxHP;
    j["growthForRange"] = growthForRange;
    j["growthForAccuracy"] = growthForAccuracy;
    return j;
}
