#pragma once
#include <memory>
#include <string>

#include "data/Camp.h"
#include "data/UnitModel.h"
#include "platform/Component.h"
#include "platform/ui/Color.h"

class Button;
class GameObject;
class Image;
class Text;
class UIPopupShop;
class UIPopupUnitDetailInfo;
class UnitTemplate;

// One unit of a shop list: picture, name, camp plate, level, cost and battle values at the
// player's level, and the buy (unit not owned) or level-up button. Filled by UpdateEntity; the
// buttons go through the shop (UIPopupShop::OnPurchaseUnit), the detail button opens the unit
// detail popup.
class ListItemHero : public Component {
public:
    static constexpr int kMaxLevel = 12;  // no level-up from this level on
    // The picture of a unit not yet possessed: greyed and faded behind the padlock and the price.

    UnitModel referencedUnit;  // a copy of the catalogue record as it was when filled
    Text* unitNameText = nullptr;
    Text* unitLevelText = nullptr;
    Text* unitCostText = nullptr;
    Text* unitAtkText = nullptr;
    Text* unitHpText = nullptr;
    Text* unitAccText = nullptr;
    Text* unitSpeadText = nullptr;
    Text* buyButtonText = nullptr;
    Text* levelUpButtonText = nullptr;
    Image* unitThumbnail = nullptr;
    Image* unitCampPlate = nullptr;
    Color allianceColor{0.25f, 0.45f, 0.85f, 1.0f};
    Color hordeColor{0.80f, 0.28f, 0.22f, 1.0f};
    Color epicColor{0.62f, 0.35f, 0.85f, 1.0f};
    GameObject* lockDisplay = nullptr;  // over units not yet possessed; holds the buy button
    Button* levelUpButton = nullptr;
    Button* buyButton = nullptr;
    Button* detailButton = nullptr;
    UIPopupShop* shop = nullptr;  // set by the list; found by type when null

    ListItemHero() { receivesUpdates_ = false; }

    // Fills the entry from the unit (isHiddenButPossessed is not used).
    // The record is taken by reference so that its template is loaded once and kept in the catalogue.
    void UpdateEntity(Camp campInfo, UnitModel& unitModel, bool isPossessed, bool isHiddenButPossessed);
    void OnBuyButtonClick();
    void OnLevelupButtonClick();
    // Opens the unit detail popup and fills it from this entry.
    void OnDetailButtonClick();

    Camp camp() const { return camp_; }
    // The unit's template as taken at filling; null when the unit has none.
    const std::shared_ptr<const UnitTemplate>& unitTemplate() const { return template_; }

    // "8.4" for attack 7 at level 3: value * 0.1 * (level - 1) + value above level 1, else value.
    static std::string LevelledValueText(int value, int level);

private:
    void FillLevelAndButtons(const UnitModel& unitModel);
    void FillStats(int level);
    UIPopupShop* FindShop() const;
    UIPopupUnitDetailInfo* FindDetailPopup() const;

    Camp camp_ = Camp::ALLIANCE;
    std::shared_ptr<const UnitTemplate> template_;
};
