#pragma once
#include <memory>

#include "platform/ObjectTemplate.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

class GameObject;
class UIPopupLeaderBoard;
class UIPopupWeeklyReward;
class World;

// Lays out the leaderboard popup with its row template, and the weekly reward popup.
class RankScreenBuilder {
public:
    static UIPopupLeaderBoard* BuildLeaderBoard(World& world, GameObject* popupCanvas);
    static UIPopupWeeklyReward* BuildWeeklyReward(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks);
    // One ListItemRank row, 816 x 40 reference pixels.
    static ObjectTemplatePtr RowTemplate();
};
