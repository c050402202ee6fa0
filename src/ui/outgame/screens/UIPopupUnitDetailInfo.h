#pragma once
#include <array>
#include <string>

#include "ui/UIPopup.h"
#include "units/UnitTypes.h"

class Text;

// The details of one unit: name, size class, cost, level, battle values, special abilities,
// damage reduction and bonus damage by the attacker's or defender's size class. Opened and filled
// by a shop entry (ListItemHero::OnDetailButtonClick).
class UIPopupUnitDetailInfo : public UIPopup {
public:
    Text* unitNameText = nullptr;
    Text* unitTypeText = nullptr;
    Text* unitCostText = nullptr;
    Text* unitLevelText = nullptr;
    Text* unitAtkText = nullptr;
    Text* unitHpText = nullptr;
    Text* unitAccText = nullptr;
    Text* unitSpeedText = nullptr;
    Text* specialAbilityText = nullptr;
    Text* reduceDamageText = nullptr;
    Text* additionalDamageText = nullptr;
    std::array<Text*, 3> labelList{};  // headings: special ability, damage reduction, bonus damage

    void Start() override;  // writes the three headings

    // Texts as given, except the level ("0" shows as "1") and the size class, which is localised.
    void SetStat(const std::string& unitName, CharacterSizeType unitType, const std::string& unitCost, const std::string& unitLevel,
                 const std::string& unitAtk, const std::string& unitHp, const std::string& unitAcc, const std::string& unitSpeed);
    void SetSpecialAbility(bool canHurtMultipleEnemies, bool canChargeAttack, bool canSelfHeal, bool canExplosive, bool canSuicidal);
    // Percentages; only positive ones are listed, large first.
    void SetReduceDamage(float large, float medium, float small);
    void SetAdditionalDamage(float large, float medium, float small);

    static const char* SizeClassName(CharacterSizeType type);  // "SMALL", "MEDIUM", "LARGE", "NONE"
    // The localised special ability texts joined by spaces; empty without any ability.
    static std::string SpecialAbilityText(bool canHurtMultipleEnemies, bool canChargeAttack, bool canSelfHeal, bool canExplosive,
                                          bool canSuicidal);
    // "Large: 30% Small: 10%": each positive value with its size class, joined by spaces.
    static std::string SizeClassPercentText(float large, float medium, float small);
};
