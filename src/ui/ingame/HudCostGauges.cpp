/*
 * Keeps both teams' cost labels and sliders in step with the roster and SpawnController. A limit
 * event sets the slider's maximum and a roster event sets its value, while the labels read cost
 * and limit afresh at each write. Start makes the two subscriptions and OnDestroy removes them.
 */
#include "ui/ingame/HudCostGauges.h"

#include "match/CharacterListModel.h"
#include "match/SpawnController.h"
#include "platform/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

void HudCostGauges::Start() {
    spawn_ = world().Instance<SpawnController>();
    roster_ = world().Instance<CharacterListModel>();
    if (team1CostSlider) team1CostSlider->SetValueWithoutNotify(0);
    if (team2CostSlider) team2CostSlider->SetValueWithoutNotify(0);
    if (spawn_) {
        limitSubscription_ = spawn_->onCostLimitChanged.Subscribe([this](int team, int limit) { SetCostMaxValue(team, limit); });
        SetCostMaxValue(1, spawn_->Team1CostLimit());
        SetCostMaxValue(2, spawn_->Team2CostLimit());
    }
    if (roster_) refreshSubscription_ = roster_->NeedRefreshEvent.Subscribe([this] { RefreshPowerGauge(); });
}

void HudCostGauges::OnDestroy() {
    // The roster and the placement controller end with the same scene; unhook only from live ones.
    if (roster_ && world().Instance<CharacterListModel>() == roster_) roster_->NeedRefreshEvent.Unsubscribe(refreshSubscription_);
    if (spawn_ && world().Instance<SpawnController>() == spawn_) spawn_->onCostLimitChanged.Unsubscribe(limitSubscription_);
}

std::string HudCostGauges::GaugeText(int currentCost, int costLimit) {
    return std::to_string(currentCost) + " / " + std::to_string(costLimit);
}

// The passed limit goes to the slider alone; the label reads its own from SpawnController. Team
// numbers other than 1 and 2 must stop here, because WriteGauge takes anything but 1 for team 2.
void HudCostGauges::SetCostMaxValue(int teamIdx, int maxValue) {
    Slider* slider = teamIdx == 1 ? team1CostSlider : teamIdx == 2 ? team2CostSlider : nullptr;
    if (teamIdx != 1 && teamIdx != 2) return;
    if (slider) slider->maxValue = float(maxValue);
    WriteGauge(teamIdx);
}

// Looks again for whatever Start did not find. A source still missing counts as 0, so with neither
// present the label reads "0 / 0".
void HudCostGauges::WriteGauge(int teamIdx) {
    if (!spawn_) spawn_ = world().Instance<SpawnController>();
    if (!roster_) roster_ = world().Instance<CharacterListModel>();
    const int current = roster_ ? (teamIdx == 1 ? roster_->Team1CurrentCost() : roster_->Team2CurrentCost()) : 0;
    const int limit = spawn_ ? (teamIdx == 1 ? spawn_->Team1CostLimit() : spawn_->Team2CostLimit()) : 0;
    Text* text = teamIdx == 1 ? team1CostText : team2CostText;
    if (text) text->text = GaugeText(current, limit);
}

// The labels come first: they are written even without a roster, and WriteGauge may find the
// roster that the sliders need.
void HudCostGauges::RefreshPowerGauge() {
    WriteGauge(1);
    WriteGauge(2);
    if (!roster_) return;
    if (team1CostSlider) team1CostSlider->SetValueWithoutNotify(float(roster_->Team1CurrentCost()));
    if (team2CostSlider) team2CostSlider->SetValueWithoutNotify(float(roster_->Team2CurrentCost()));
}
