/*
 * Decides every frame which tutorial hint fits the deployment. Update hides the panel outside a
 * tutorial deployment; otherwise it gathers a Situation from the spawn controller, the unit data
 * and the roster, and StepFor turns that into a step. Show rewrites the texts only when the step
 * changes. Nothing is remembered beyond the last step, so the hints can also go backwards when the
 * placed cost returns to zero.
 */
#include "ui/ingame/UIViewTutorialHint.h"

#include <string>

#include "app/IngameController.h"
#include "data/CampaignDataManager.h"
#include "data/UnitDataManager.h"
#include "match/CharacterListModel.h"
#include "match/InterSceneDataManager.h"
#include "match/PhaseController.h"
#include "match/SpawnController.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/World.h"
#include "platform/ui/Text.h"

UIViewTutorialHint::Step UIViewTutorialHint::StepFor(const Situation& s) {
    if (s.placedCost <= 0) return s.unitChosen ? Step::PlaceUnit : Step::ChooseUnit;
    // With 80 placed and a limit of 100, a chosen unit costing 20 still fits exactly and gives
    // MindCost; one costing 30 would reach 110 and gives Start.
    if (s.unitChosen && s.placedCost + s.chosenUnitCost <= s.costLimit) return Step::MindCost;
    return Step::Start;
}

const char* UIViewTutorialHint::KeyOf(Step step) {
    switch (step) {
        case Step::ChooseUnit: return "UI.Tutorial.ChooseUnit";
        case Step::PlaceUnit: return "UI.Tutorial.PlaceUnit";
        case Step::MindCost: return "UI.Tutorial.MindCost";
        case Step::Start: return "UI.Tutorial.Start";
    }
    // Reached only by a value outside the enumerators, so the caller still gets a valid key.
    return "UI.Tutorial.ChooseUnit";
}

bool UIViewTutorialHint::IsTutorialStage() {
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    CampaignDataManager* campaigns = world().Instance<CampaignDataManager>();
    if (!inter || inter->CurrentBattleType != BattleType::CAMPAIGN || !campaigns) return false;
    // Without a controller the battle counts as fought, and the campaign alone decides.
    if (IngameController* ingame = world().Instance<IngameController>(); ingame && ingame->IsReplay()) return false;
    return campaigns->CurrentCamp() == CampaignType::TUTORIAL;
}

void UIViewTutorialHint::Start() {
    if (panel) panel->SetActive(false);
}

void UIViewTutorialHint::Update() {
    PhaseController* phase = world().Instance<PhaseController>();
    const bool deploying = phase && phase->CurrentGamePhase == GamePhaseType::IN_DEPLOY;
    if (!deploying || !IsTutorialStage()) {
        if (panel && panel->activeSelf()) panel->SetActive(false);
        return;
    }
    // A missing service leaves its defaults in place; without a roster, for example, the placed
    // cost stays 0 and only the first two steps can appear.
    Situation s;
    if (SpawnController* spawn = world().Instance<SpawnController>()) {
        s.unitChosen = !spawn->CurrentSelectedUnitId.empty();
        s.costLimit = spawn->Team1CostLimit();
        if (UnitDataManager* units = world().Instance<UnitDataManager>(); units && s.unitChosen)
            s.chosenUnitCost = units->GetUnitCost(spawn->currentSelectedCamp, spawn->CurrentSelectedUnitId);
    }
    if (CharacterListModel* roster = world().Instance<CharacterListModel>()) s.placedCost = roster->Team1CurrentCost();
    const Step step = StepFor(s);
    // step_ already starts as ChooseUnit, so comparing steps alone would never show the first
    // hint; shownOnce_ forces that first Show.
    if (!shownOnce_ || step != step_) Show(step);
}

void UIViewTutorialHint::Show(Step step) {
    step_ = step;
    shownOnce_ = true;
    LocalizationService* texts = LocalizationService::Instance();
    // The enumerator's value is the number displayed, so MindCost reads as 3 of 4; the enum must
    // keep counting from 1 and kStepCount must match its size.
    if (stepText) stepText->text = texts->Format("UI.Tutorial.Step", {std::to_string(int(step)), std::to_string(kStepCount)});
    if (hintText) hintText->text = texts->Get(KeyOf(step));
    if (panel && !panel->activeSelf()) panel->SetActive(true);
}
