#pragma once
#include <functional>

#include "match/BattleTypes.h"
#include "platform/Component.h"
#include "ui/ingame/PlayerStanding.h"

class UIPopupBattleResult;

// The end of the battle: the result popup with both sides' names, badges and costs, and the coins
// and Elo the battle earned (the player's standing when the HUD started against the one now).
class HudBattleResult : public Component {
public:
    UIPopupBattleResult* resultPopup = nullptr;
    int beforeCoin = 0;
    int beforeElo = 0;
    // The player's standing; unset: the backend client's (ServerNetworkManager), else the defaults.
    std::function<PlayerStanding()> playerStandingSource;

    void ShowResultPopup(BattleResultType team1Result);

    void Start() override;

private:
    PlayerStanding Standing() const;
    void FillResultSides(BattleResultType team1Result, const PlayerStanding& standing);
};
