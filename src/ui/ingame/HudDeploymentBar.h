#pragma once
#include <array>

#include "data/Camp.h"
#include "data/CampaignType.h"
#include "platform/Component.h"

class Button;
class ButtonInfoCampSelect;
class ButtonInfoUnitClassTab;
class ButtonInfoUnitGroup;
class ButtonInfoUnitSelect;
class GameObject;
class Text;
class UIUnitStatMenu;

// The deployment bar of the in-game HUD: the choice of camp, unit class and unit, the chosen
// unit's figures, and the buttons that hide and show the bar. The choice is handed to
// SpawnController (camp and unit), which places what the board controls ask for.
//
// A class tab is open from the start (melee), and a camp change opens the same class in the new
// camp, so that the cards of a camp always show. In a campaign of the Horde, the Horde camp is the
// chosen one from the start.
class HudDeploymentBar : public Component {
public:
    GameObject* topPanel = nullptr;                                   // the bar: hidden by the hide button
    std::array<ButtonInfoCampSelect*, 3> campSelectButtonInfoList{};  // by Camp
    std::array<GameObject*, 3> unitGroupParent{};                     // by Camp
    std::array<ButtonInfoUnitGroup*, 4> allianceUnitGroup{};          // by unit class
    std::array<ButtonInfoUnitGroup*, 4> hordeUnitGroup{};
    std::array<ButtonInfoUnitGroup*, 4> epicUnitGroup{};
    std::array<ButtonInfoUnitClassTab*, 4> classTabButtonList{};  // by unit class
    UIUnitStatMenu* uiUnitStatMenu = nullptr;
    Button* showTopBarButton = nullptr;
    Button* hideTopBarButton = nullptr;
    Text* allianceText = nullptr;
    Text* hordeText = nullptr;
    Text* epicText = nullptr;
    Text* meleeText = nullptr;
    Text* rangedText = nullptr;
    Text* mountedText = nullptr;
    Text* specialText = nullptr;

    ButtonInfoCampSelect* lastAtiveCampButton = nullptr;
    ButtonInfoUnitClassTab* lastSelectClassTapButton = nullptr;
    ButtonInfoUnitSelect* lastSelectUnitButton = nullptr;
    ButtonInfoUnitGroup* lastAtiveAllianceUnitGroup = nullptr;
    ButtonInfoUnitGroup* lastAtiveHordeUnitGroup = nullptr;
    ButtonInfoUnitGroup* lastAtiveEpicUnitGroup = nullptr;

    // The campaign's camp: the other camp locked (a Horde campaign also keeps Horde chosen).
    void SetCampTab(CampaignType currentCampaignType);

    void OnCampButtonClick(ButtonInfoCampSelect* clicked);
    void OnClassTapButtonClick(ButtonInfoUnitClassTab* clicked);
    void OnUnitButtonClick(ButtonInfoUnitSelect* clicked);
    void OnHideTopBarButtonClick();
    void OnShowTopBarButtonClick();
    // The battle and the wait for the opponent: the bar, its toggles and the unit's figures put away.
    void PutAway();

    // The unit groups of a camp, by unit class.
    std::array<ButtonInfoUnitGroup*, 4>& UnitGroupsOf(Camp camp);
    ButtonInfoUnitGroup*& LastActiveGroupOf(Camp camp);

    void Start() override;

private:
    void SelectCampButton(ButtonInfoCampSelect* button);
    void ShowStatPanel(bool value);
    void PreselectClassTab();

    ButtonInfoUnitClassTab* chosenClassTab_ = nullptr;  // kept across camp changes
};
