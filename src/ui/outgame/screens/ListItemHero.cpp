/*
 * Fills one shop entry from a unit record and answers its buttons. UpdateEntity has to run first:
 * it keeps a copy of the record and the unit's template, and the click handlers work from these
 * and from the texts already on the entry. Buying and levelling up go to the shop by character id,
 * while the detail button copies the entry's values into the popup. Unassigned widgets are
 * skipped.
 */
#include "ui/outgame/screens/ListItemHero.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIPalette.h"
#include "ui/UIServices.h"
#include "ui/outgame/screens/NumberText.h"
#include "ui/outgame/screens/UIPopupShop.h"
#include "ui/outgame/screens/UIPopupUnitDetailInfo.h"
#include "units/CharacterStat.h"
#include "units/UnitTemplate.h"

namespace {
void SetText(Text* text, const std::string& value) {
    if (text) text->text = value;
}

// False for a missing section, a section that is no object, a missing key or a value that is not a
// boolean, so a 1 in the data does not count as true.
bool Flag(const nlohmann::json& unit, const char* section, const char* key) {
    auto it = unit.find(section);
    if (it == unit.end() || !it->is_object()) return false;
    auto flag = it->find(key);
    return flag != it->end() && flag->is_boolean() && flag->get<bool>();
}
}  // namespace

std::string ListItemHero::LevelledValueText(int value, int level) {
    if (level <= 1) return std::to_string(value);
    // Each level above the first adds a tenth of the base value: 100 becomes 110 at level 2 and
    // 210 at level 12. Rounding to 15 digits hides the binary error of the factor 0.1.
    return NumberText::General15(double(value) * 0.1 * double(level - 1) + double(value));
}

// The lock overlay and the picture's tint follow the isPossessed argument, but the level and
// button texts follow the record's own flag, so the caller has to pass the two in agreement.
void ListItemHero::UpdateEntity(Camp campInfo, UnitModel& unitModel, bool isPossessed, bool isHiddenButPossessed) {
    (void)isHiddenButPossessed;
    camp_ = campInfo;
    referencedUnit = unitModel;
    if (unitThumbnail) unitThumbnail->sprite = "Shop Thumbnail/" + unitModel.characterId;
    SetText(unitNameText, UIServices::Localized("Unit." + unitModel.characterId));
    FillLevelAndButtons(unitModel);
    if (lockDisplay) lockDisplay->SetActive(!isPossessed);
    if (unitThumbnail) unitThumbnail->color = isPossessed ? Colors::kWhite : UIPalette::kLockedPicture;
    // Taken after the copy above and held separately, so that FillStats and the detail button can
    // use it without asking the record again. It may be null.
    template_ = unitModel.CharacterTemplate();
    if (!template_) Log::Warning("ListItemHero.UpdateEntity: no unit template for " + unitModel.characterId);
    FillStats(unitModel.level);
    // Any camp other than EPIC and HORDE gets the alliance colour.
    if (unitCampPlate) unitCampPlate->color = campInfo == Camp::EPIC ? epicColor : campInfo == Camp::HORDE ? hordeColor : allianceColor;
}

// The price goes on the button that applies: the buy button for a unit not owned, the level-up
// button for an owned one below kMaxLevel. A unit not owned is labelled level 1 whatever its
// record says.
void ListItemHero::FillLevelAndButtons(const UnitModel& unitModel) {
    const std::string price = UIServices::LocalizedFormat("UI.Shop.Price", {UIServices::Number(unitModel.priceToUpgrade)});
    if (!unitModel.isPossessed) {
        SetText(unitLevelText, UIServices::LocalizedFormat("UI.Shop.Level", {UIServices::Number(1)}));
        SetText(levelUpButtonText, " - ");
        SetText(buyButtonText, price);
        return;
    }
    SetText(unitLevelText, UIServices::LocalizedFormat("UI.Shop.Level", {UIServices::Number(unitModel.level)}));
    if (unitModel.level >= kMaxLevel) {
        SetText(levelUpButtonText, UIServices::Localized("UI.Shop.MaxLevel"));
        if (levelUpButton) levelUpButton->interactable = false;
    } else {
        SetText(levelUpButtonText, price + "\n" + UIServices::Localized("UI.Shop.Upgrade"));
    }
}

// Only attack and HP grow with the level; cost, accuracy and speed are shown as the template gives
// them, accuracy as a percentage (0.85 reads 85).
void ListItemHero::FillStats(int level) {
    if (!template_) {
        for (Text* text : {unitCostText, unitAtkText, unitHpText, unitAccText, unitSpeadText}) SetText(text, "-");
        return;
    }
    const CharacterStat& stat = template_->Stat();
    SetText(unitCostText, "\u2605" + std::to_string(stat.cost));
    SetText(unitAtkText, LevelledValueText(stat.attack, level));
    SetText(unitHpText, LevelledValueText(stat.maxHP, level));
    SetText(unitAccText, NumberText::General7(stat.accuracy * 100.0f));
    SetText(unitSpeadText, NumberText::General7(stat.speed));
}

void ListItemHero::OnBuyButtonClick() {
    if (UIPopupShop* found = FindShop()) found->OnPurchaseUnit(referencedUnit.characterId);
}

// Sends the same request as the buy button; only the character id is passed, so this entry does
// not say which of the two is meant.
void ListItemHero::OnLevelupButtonClick() {
    if (UIPopupShop* found = FindShop()) found->OnPurchaseUnit(referencedUnit.characterId);
}

void ListItemHero::OnDetailButtonClick() {
    UIPopupUnitDetailInfo* popup = FindDetailPopup();
    if (!popup) {
        Log::Warning("ListItemHero.OnDetailButtonClick: no unit detail popup");
        return;
    }
    popup->Open();
    // The popup repeats the texts on the entry, so attack and HP arrive already scaled to the
    // level. A label that is not assigned gives an empty string.
    auto text = [](const Text* t) { return t ? t->text : std::string(); };
    const std::string level = std::to_string(referencedUnit.level);
    // Every section is still written, with dashes, false and zeros, so that nothing set earlier
    // for another unit stays on the popup.
    if (!template_) {
        popup->SetStat(text(unitNameText), CharacterSizeType::NONE, "-", level, "-", "-", "-", "-");
        popup->SetSpecialAbility(false, false, false, false, false);
        popup->SetReduceDamage(0, 0, 0);
        popup->SetAdditionalDamage(0, 0, 0);
        return;
    }
    const CharacterStat& stat = template_->Stat();
    const nlohmann::json& unit = template_->Json();
    popup->SetStat(text(unitNameText), stat.characterSizeType, std::to_string(stat.cost), level, text(unitAtkText), text(unitHpText),
                   text(unitAccText), text(unitSpeadText));
    popup->SetSpecialAbility(Flag(unit, "weapon", "canHurtMultipleEnemies"), Flag(unit, "state", "isDashCharacter"),
                             Flag(unit, "state", "isSelfHeal"), Flag(unit, "state", "isExplosive"), Flag(unit, "state", "isSuicidal"));
    // The template holds fractions and the popup is given percentages: 0.25 becomes 25.
    popup->SetReduceDamage(stat.reduceDamageFromLarge * 100.0f, stat.reduceDamageFromMedium * 100.0f, stat.reduceDamageFromSmall * 100.0f);
    popup->SetAdditionalDamage(stat.additionalAttackToLarge * 100.0f, stat.additionalAttackToMedium * 100.0f,
                               stat.additionalAttackToSmall * 100.0f);
}

// A shop found by search is not stored, so an entry without one searches again at each call. Null
// means none exists, and callers must check.
UIPopupShop* ListItemHero::FindShop() const {
    if (shop) return shop;
    UIPopupShop* found = world().FindObjectOfType<UIPopupShop>(true);
    if (!found) Log::Warning("ListItemHero: no shop for " + referencedUnit.characterId);
    return found;
}

// Prefers the popup the shop refers to and searches the world only without it; the result can
// still be null.
UIPopupUnitDetailInfo* ListItemHero::FindDetailPopup() const {
    if (UIPopupShop* found = FindShop(); found && found->unitDetailInfo) return found->unitDetailInfo;
    return world().FindObjectOfType<UIPopupUnitDetailInfo>(true);
}
