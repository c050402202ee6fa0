#pragma once
#include <array>
#include <optional>
#include <string>

#include "match/BattleTypes.h"
#include "ui/UIPopup.h"

class Button;
class GameObject;
class Image;
class Text;

// The battle result: heading, result icon, a winner and a loser section (name, rank badge,
// deployed, lost and destroyed cost) and the reward in coins and Elo. Filled by the HUD
// (HudBattleResult), the reward once the backend answered; it stays open until OK is pressed,
// which returns to the outgame (the back key does not close it, so the player is never left in a
// finished battle without a way out).
class UIPopupBattleResult : public UIPopup {
public:
    Text* battleReultText = nullptr;
    std::array<GameObject*, 3> ResultIconList{};  // by BattleResultType: WIN, LOSE, DRAW
    Text* winnerName = nullptr;
    Image* winnerBadge = nullptr;
    Text* winnerTotalCost = nullptr;
    Text* winnerLostCost = nullptr;
    Text* winnerKillCost = nullptr;
    Text* loserName = nullptr;
    Image* loserBadge = nullptr;
    Text* loserTotalCost = nullptr;
    Text* loserLostCost = nullptr;
    Text* loserKillCost = nullptr;
    Text* rewardCoin = nullptr;
    Text* rewardELO = nullptr;
    Button* okButton = nullptr;
    Button* watchAgainButton = nullptr;  // fights the same battle again from its record, to watch

    void SettingBattleReultText(const std::string& text);
    // Shows the icon of that result; the other two keep their state.
    void SettingReultIcons(BattleResultType resultType);
    // No badge switches the badge picture off. killedCost: what the other side lost.
    void SettingWinnerResult(const std::string& name, const std::optional<std::string>& badge, int totalCost, int lostCost, int killedCost);
    void SettingLoserResult(const std::string& name, const std::optional<std::string>& badge, int totalCost, int lostCost, int killedCost);
    void SettingRewardText(const std::string& coinCnt, const std::string& elo);
    void OnOkButtonClick();
    void OnWatchAgainButtonClick();

    void Close() override;  // refused: only OK leaves the result

private:
    bool left_ = false;
};
