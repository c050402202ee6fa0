/*
 * Fills the text fields of the unit detail popup from values the caller passes in. Start writes
 * the fixed headings, and the setters each overwrite their own fields, so a caller showing another
 * unit has to call all of them or texts of the previous unit remain. The static functions build
 * the composed texts without touching the popup, and the ability and percentage texts share one
 * joining helper.
 */
#include "ui/outgame/screens/UIPopupUnitDetailInfo.h"

#include <vector>

#include "platform/ui/Text.h"
#include "ui/UIServices.h"
#include "ui/outgame/screens/NumberText.h"

namespace {
// Lets a layout leave out any of the fields: an absent one is skipped.
void SetText(Text* text, const std::string& value) {
    if (text) text->text = value;
}

std::string JoinWithSpaces(const std::vector<std::string>& pieces) {
    std::string joined;
    // The space goes before each piece once there is some text, so "A" and "B" give "A B" with no
    // space at either end, and an empty list gives an empty string.
    for (const std::string& piece : pieces) joined += (joined.empty() ? "" : " ") + piece;
    return joined;
}
}  // namespace

void UIPopupUnitDetailInfo::Start() {
    // The order must match labelList, and there must be at least as many keys as labels, because
    // one index runs over both.
    const char* keys[] = {"UI.UnitDetailInfo.SpecialAbility", "UI.UnitDetailInfo.ReduceDamage", "UI.UnitDetailInfo.AdditionalDamage"};
    for (size_t i = 0; i < labelList.size(); ++i) SetText(labelList[i], UIServices::Localized(keys[i]));
}

// The result becomes the end of a localisation key in SetStat, so changing a name here also
// changes which text is looked up.
const char* UIPopupUnitDetailInfo::SizeClassName(CharacterSizeType type) {
    switch (type) {
        case CharacterSizeType::SMALL: return "SMALL";
        case CharacterSizeType::MEDIUM: return "MEDIUM";
        case CharacterSizeType::LARGE: return "LARGE";
        case CharacterSizeType::NONE: return "NONE";
    }
    // Reached only by a value outside the enumerators, which is then treated like NONE.
    return "NONE";
}

void UIPopupUnitDetailInfo::SetStat(const std::string& unitName, CharacterSizeType unitType, const std::string& unitCost,
                                    const std::string& unitLevel, const std::string& unitAtk, const std::string& unitHp,
                                    const std::string& unitAcc, const std::string& unitSpeed) {
    SetText(unitNameText, unitName);
    // Two localised texts with a space between: for LARGE, the one under
    // "UI.UnitDetailInfo.Type.LARGE" and then the general one under "UI.UnitDetailInfo.Type".
    SetText(unitTypeText, UIServices::Localized(std::string("UI.UnitDetailInfo.Type.") + SizeClassName(unitType)) + " " +
                              UIServices::Localized("UI.UnitDetailInfo.Type"));
    SetText(unitCostText, unitCost);
    SetText(unitLevelText, unitLevel == "0" ? "1" : unitLevel);
    SetText(unitAtkText, unitAtk);
    SetText(unitHpText, unitHp);
    SetText(unitAccText, unitAcc);
    SetText(unitSpeedText, unitSpeed);
}

std::string UIPopupUnitDetailInfo::SpecialAbilityText(bool canHurtMultipleEnemies, bool canChargeAttack, bool canSelfHeal,
                                                      bool canExplosive, bool canSuicidal) {
    std::vector<std::string> pieces;
    if (canHurtMultipleEnemies) pieces.push_back(UIServices::Localized("Unit.SpecialAbility.MultipleAttack"));
    if (canChargeAttack) pieces.push_back(UIServices::Localized("Unit.SpecialAbility.ChargeAttack"));
    if (canSelfHeal) pieces.push_back(UIServices::Localized("Unit.SpecialAbility.SelfHeal"));
    // Explosive and suicidal together give one combined text in place of the explosive one;
    // suicidal without explosive adds nothing.
    if (canExplosive && canSuicidal)
        pieces.push_back(UIServices::Localized("Unit.SpecialAbility.SucideAttack"));
    else if (canExplosive)
        pieces.push_back(UIServices::Localized("Unit.SpecialAbility.ExplosiveAttack"));
    return JoinWithSpaces(pieces);
}

std::string UIPopupUnitDetailInfo::SizeClassPercentText(float large, float medium, float small) {
    // The array order is the display order. With large 30, medium 0 and small 10, the medium entry
    // is dropped and the other two are joined; if no value is positive the text is empty.
    const std::pair<float, const char*> values[] = {
        {large, "UI.UnitDetailInfo.Type.LARGE"}, {medium, "UI.UnitDetailInfo.Type.MEDIUM"}, {small, "UI.UnitDetailInfo.Type.SMALL"}};
    std::vector<std::string> pieces;
    for (const auto& [value, key] : values)
        if (value > 0) pieces.push_back(UIServices::Localized(key) + ": " + NumberText::General7(value) + "%");
    return JoinWithSpaces(pieces);
}

void UIPopupUnitDetailInfo::SetSpecialAbility(bool canHurtMultipleEnemies, bool canChargeAttack, bool canSelfHeal, bool canExplosive,
                                              bool canSuicidal) {
    // Written even when the text is empty, which clears the abilities of the unit shown before.
    SetText(specialAbilityText, SpecialAbilityText(canHurtMultipleEnemies, canChargeAttack, canSelfHeal, canExplosive, canSuicidal));
}

void UIPopupUnitDetailInfo::SetReduceDamage(float large, float medium, float small) {
    // Uses the same format as the additional damage, so a change to SizeClassPercentText alters
    // both fields.
    SetText(reduceDamageText, SizeClassPercentText(large, medium, small));
}

void UIPopupUnitDetailInfo::SetAdditionalDamage(float large, float medium, float small) {
    SetText(additionalDamageText, SizeClassPercentText(large, medium, small));
}
