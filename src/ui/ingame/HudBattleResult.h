#pragma once
#include <functional>

#include "match/BattleTypes.h"
#include "platform/Component.h"
#include "ui/ingame/PlayerStanding.h"

class UIPopupBattleResult;

// The end of the battle: the result popup with both sides' names, badges and costs, and the coins
// and Elo the battle earned (the player's standing when the HUD started against the one now).
// What the game knows itself shows the moment the battle is decided; the reward, which the
// backend settles, shows pending until the result report is answered and is then filled in place.
class HudBattleResult : public Component {
public:
    // The reward's text while the backend has not answered yet.
    static constexpr const char* kPendingReward = "...";

    UIPopupBattleResult* resultPopup = nullptr;
    int beforeCoin = 0;
    int beforeElo = 0;
    // The player's standing; unset: the backend client's (ServerNetworkManager), else the defaults.
    std::function<PlayerStanding()> playerStandingSource;

    // Opens the popup with the heading, the result icon and both sides; the reward pending.
    void ShowBattleResult(BattleResultType team1Result);
    // Fills the reward from the player's standing now (the report was answered).
    void ShowRewards();
    // Both at once, for a result with nothing to wait for.
    void ShowResultPopup(BattleResultType team1Result);

    void Start() override;

private:
    PlayerStanding Standing() const;
    void FillResultSides(BattleResultType team1Result, const PlayerStanding& standing);
};
