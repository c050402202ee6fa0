#pragma once
#include <memory>

#include "ui/UIPopup.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

class Image;
class Text;

// Last season's result: the rank tier the player finished in (name and badge) and the coins it
// earned. Opened by the outgame after sign-in, then filled with SettingReward. Closing redraws the
// top bar (the reward is already in the coin balance).
class UIPopupWeeklyReward : public UIPopup {
public:
    Text* subTitleText = nullptr;
    Text* rankNameText = nullptr;
    Image* badge = nullptr;
    Text* receiveCoinText = nullptr;
    std::shared_ptr<OutgameScreenHooks> hooks;

    // lastElo is not shown.
    void SettingReward(int lastElo, int lastRank, int receiveCoin);
    void Close() override;
};
