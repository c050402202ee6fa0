#pragma once
#include <string>

#include "platform/Component.h"

class CharacterListModel;
class Slider;
class SpawnController;
class Text;

// The two cost gauges of the deployment: the cost each team has placed against its limit, redrawn
// when the roster changes and when SpawnController changes a limit (limits written before the
// gauges started, as the sandbox's are, show as well).
class HudCostGauges : public Component {
public:
    Text* team1CostText = nullptr;
    Text* team2CostText = nullptr;
    Slider* team1CostSlider = nullptr;
    Slider* team2CostSlider = nullptr;

    void SetCostMaxValue(int teamIdx, int maxValue);
    void RefreshPowerGauge();
    // Text of a cost gauge: "120 / 1300".
    static std::string GaugeText(int currentCost, int costLimit);

    void Start() override;
    void OnDestroy() override;

private:
    void WriteGauge(int teamIdx);

    SpawnController* spawn_ = nullptr;
    CharacterListModel* roster_ = nullptr;
    int refreshSubscription_ = 0;
    int limitSubscription_ = 0;
};
