/*
 * Handles the choice of camp, then class, then unit, and passes camp and unit to SpawnController.
 * A chosen button is made non-interactable and remembered, and the one before it is released. A
 * wider choice cancels the narrower ones: a class click clears the unit, and a camp click clears
 * both, then runs the class handler again to open a group in the new camp. The remaining methods
 * show and hide the bar with its stat panel.
 */
#include "ui/ingame/HudDeploymentBar.h"

#include "data/CampaignDataManager.h"
#include "data/UnitDataManager.h"
#include "match/SpawnController.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "ui/ingame/ButtonInfoCampSelect.h"
#include "ui/ingame/ButtonInfoUnitClassTab.h"
#include "ui/ingame/ButtonInfoUnitGroup.h"
#include "ui/ingame/ButtonInfoUnitSelect.h"
#include "ui/ingame/HudScene.h"
#include "ui/ingame/UIUnitStatMenu.h"
#include "units/CharacterStat.h"
#include "units/UnitTemplate.h"

void HudDeploymentBar::Start() {
    if (HudScene::CurrentBattleType(world()) == BattleType::CAMPAIGN) {
        CampaignDataManager* campaigns = world().Instance<CampaignDataManager>();
        ButtonInfoCampSelect* horde = campSelectButtonInfoList[size_t(Camp::HORDE)];
        // The ALLIANCE button keeps its selected look until the campaign set-up locks it.
        if (horde && campaigns && campaigns->CurrentCampaignModel().campaignType == CampaignType::HORDE) {
            horde->SetInteractable(false);
            lastAtiveCampButton = horde;
        }
    }
    // Comes last because it reads lastAtiveCampButton, which the Horde campaign has just set
    // above.
    PreselectClassTab();
}

void HudDeploymentBar::PreselectClassTab() {
    // The cards of the chosen camp show from the start: its melee group is open.
    SpawnController* spawn = world().Instance<SpawnController>();
    // The camp has to be set before the tab opens, since OnClassTapButtonClick picks its groups by
    // currentSelectedCamp. With no camp button recorded, SpawnController keeps the camp it has.
    if (spawn && lastAtiveCampButton) spawn->currentSelectedCamp = lastAtiveCampButton->GetCampInfo();
    if (ButtonInfoUnitClassTab* melee = classTabButtonList[0]) OnClassTapButtonClick(melee);
}

// Campaign types other than HORDE lock the Horde button; the Epic button is left alone in both
// cases.
void HudDeploymentBar::SetCampTab(CampaignType currentCampaignType) {
    ButtonInfoCampSelect* alliance = campSelectButtonInfoList[size_t(Camp::ALLIANCE)];
    ButtonInfoCampSelect* horde = campSelectButtonInfoList[size_t(Camp::HORDE)];
    if (currentCampaignType == CampaignType::HORDE) {
        if (alliance) alliance->Lock();
        if (horde) horde->SetInteractable(false);
        return;
    }
    if (horde) horde->Lock();
}

std::array<ButtonInfoUnitGroup*, 4>& HudDeploymentBar::UnitGroupsOf(Camp camp) {
    if (camp == Camp::HORDE) return hordeUnitGroup;
    if (camp == Camp::EPIC) return epicUnitGroup;
    return allianceUnitGroup;
}

// Returns the member itself by reference, so that OnClassTapButtonClick can store the newly opened
// group through it. Camps other than HORDE and EPIC fall back to the Alliance slot.
ButtonInfoUnitGroup*& HudDeploymentBar::LastActiveGroupOf(Camp camp) {
    if (camp == Camp::HORDE) return lastAtiveHordeUnitGroup;
    if (camp == Camp::EPIC) return lastAtiveEpicUnitGroup;
    return lastAtiveAllianceUnitGroup;
}

void HudDeploymentBar::ShowStatPanel(bool value) {
    if (uiUnitStatMenu && uiUnitStatMenu->IsActive() != value) uiUnitStatMenu->SetActive(value);
}

void HudDeploymentBar::SelectCampButton(ButtonInfoCampSelect* button) {
    if (!button) return;
    if (lastAtiveCampButton && lastAtiveCampButton != button) lastAtiveCampButton->SetInteractable(true);
    button->SetInteractable(false);
    lastAtiveCampButton = button;
}

void HudDeploymentBar::OnCampButtonClick(ButtonInfoCampSelect* clicked) {
    if (!clicked) return;
    ShowStatPanel(false);
    SelectCampButton(clicked);
    // Both buttons are released before their pointers are cleared; otherwise they would stay
    // non-interactable with nothing left to release them.
    if (lastSelectClassTapButton) lastSelectClassTapButton->SetInteractable(true);
    if (lastSelectUnitButton) lastSelectUnitButton->SetInteractable(true);
    lastSelectClassTapButton = nullptr;
    lastSelectUnitButton = nullptr;
    const Camp camp = clicked->GetCampInfo();
    for (size_t i = 0; i < unitGroupParent.size(); ++i) HudScene::SetShown(unitGroupParent[i], i == size_t(camp));
    if (ButtonInfoUnitGroup* last = LastActiveGroupOf(camp)) last->SettingChildButtonContent(camp);
    if (SpawnController* spawn = world().Instance<SpawnController>()) {
        // Must precede the class handler called below, which opens groups of currentSelectedCamp.
        // Clearing the unit id keeps a unit of the former camp from remaining selected.
        spawn->currentSelectedCamp = camp;
        spawn->CurrentSelectedUnitId.clear();
    }
    // The same class opens in the new camp, so that its cards show at once.
    if (ButtonInfoUnitClassTab* tab = chosenClassTab_ ? chosenClassTab_ : classTabButtonList[0]) OnClassTapButtonClick(tab);
}

void HudDeploymentBar::OnClassTapButtonClick(ButtonInfoUnitClassTab* clicked) {
    if (!clicked) return;
    SpawnController* spawn = world().Instance<SpawnController>();
    if (spawn) spawn->CurrentSelectedUnitId.clear();
    ShowStatPanel(false);
    if (lastSelectUnitButton) lastSelectUnitButton->SetInteractable(true);
    lastSelectUnitButton = nullptr;
    // Release first, then disable: when the open tab is clicked again both calls reach the same
    // button, and it must end up disabled.
    if (lastSelectClassTapButton) lastSelectClassTapButton->SetInteractable(true);
    clicked->SetInteractable(false);
    lastSelectClassTapButton = clicked;
    // Kept apart from lastSelectClassTapButton, which a camp change sets to null; this one still
    // tells which class to reopen.
    chosenClassTab_ = clicked;

    const Camp selected = spawn ? spawn->currentSelectedCamp : Camp::ALLIANCE;
    // Closes the groups remembered for the other two camps, so their cards do not stay open beside
    // those of the selected camp.
    for (Camp camp : {Camp::ALLIANCE, Camp::HORDE, Camp::EPIC})
        if (camp != selected)
            if (ButtonInfoUnitGroup* last = LastActiveGroupOf(camp)) last->SettingChildButton(false);

    const Camp contentCamp = lastAtiveCampButton ? lastAtiveCampButton->GetCampInfo() : selected;
    ButtonInfoUnitGroup*& last = LastActiveGroupOf(selected);
    // The old group closes before the new one opens. If the same class is opened again they are
    // one group, and the reverse order would leave it closed.
    if (last) {
        last->SettingChildButton(false);
        last->SettingChildButtonContent(contentCamp);
    }
    // The class value indexes the camp's four groups: 2 with Camp::EPIC opens epicUnitGroup[2]. A
    // value outside 0 to 3, or an empty slot, ends here with the old group closed and still
    // remembered.
    const int cls = int(clicked->GetUnitClassType());
    ButtonInfoUnitGroup* group = cls >= 0 && cls < 4 ? UnitGroupsOf(selected)[size_t(cls)] : nullptr;
    if (!group) return;
    group->SettingChildButton(true);
    group->SettingChildButtonContent(contentCamp);
    // Writes through the reference into the selected camp's own slot.
    last = group;
}

void HudDeploymentBar::OnUnitButtonClick(ButtonInfoUnitSelect* clicked) {
    if (!clicked) return;
    if (lastSelectUnitButton && lastSelectUnitButton != clicked) lastSelectUnitButton->SetInteractable(true);
    clicked->SetInteractable(false);
    lastSelectUnitButton = clicked;
    ShowStatPanel(true);
    SpawnController* spawn = world().Instance<SpawnController>();
    const Camp camp = spawn ? spawn->currentSelectedCamp : Camp::ALLIANCE;
    UnitDataManager* units = world().Instance<UnitDataManager>();
    // Just the figures depend on the unit data and its template; the unit is selected in
    // SpawnController below even when either is missing. Accuracy is multiplied by 100 for
    // display, so 0.85 is passed as 85.
    if (units && uiUnitStatMenu)
        if (auto unitTemplate = units->GetUnitTemplate(camp, clicked->UnitClassId())) {
            const CharacterStat& stat = unitTemplate->Stat();
            uiUnitStatMenu->SettingText(stat.Cost(), units->GetUnitLv(camp, clicked->UnitClassId()), stat.Attack(), stat.MaxHP(),
                                        stat.Accuracy() * 100.0f, stat.Speed());
        }
    if (spawn) spawn->CurrentSelectedUnitId = clicked->UnitClassId();
}

void HudDeploymentBar::OnHideTopBarButtonClick() {
    HudScene::SetShown(hideTopBarButton, false);
    HudScene::SetShown(topPanel, false);
    ShowStatPanel(false);
    HudScene::SetShown(showTopBarButton, true);
}

void HudDeploymentBar::OnShowTopBarButtonClick() {
    HudScene::SetShown(showTopBarButton, false);
    HudScene::SetShown(topPanel, true);
    // Hiding the bar keeps the selected unit, so its figures return with the bar; with no unit
    // selected the panel stays hidden.
    if (lastSelectUnitButton) ShowStatPanel(true);
    HudScene::SetShown(hideTopBarButton, true);
}

// Unlike the hide button, this also hides the show button, leaving the player no toggle to bring
// the bar back.
void HudDeploymentBar::PutAway() {
    HudScene::SetShown(topPanel, false);
    ShowStatPanel(false);
    HudScene::SetShown(hideTopBarButton, false);
    HudScene::SetShown(showTopBarButton, false);
}
