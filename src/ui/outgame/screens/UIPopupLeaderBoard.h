#pragma once
#include <vector>

#include "platform/ObjectTemplate.h"
#include "ui/UIPopup.h"
#include "ui/outgame/screens/ScreenLifetime.h"

class GameObject;
class ListItemRank;
class Text;

// The Elo leaderboard: the ten best players (position, cup, badge, Elo, name) and, when the
// player is not among a full ten, the player's own row below them. Open loads the rows from the
// backend first and opens only when that succeeded; Close removes the rows.
class UIPopupLeaderBoard : public UIPopup {
public:
    static constexpr int kTopRows = 10;

    GameObject* listItemRankParent = nullptr;  // the rows' container (a UIGridLayout on it places them)
    ObjectTemplatePtr listItemRank;            // builds one ListItemRank row under its parent
    Text* noRankingInfo = nullptr;             // shown until a filling finds rows
    bool isMyRankTop10 = false;

    void Open() override;
    void Close() override;

    // Rank tier (0 best .. 14) of an Elo rating.
    static int SetTier(int elo);

    std::vector<ListItemRank*> Rows() const;

private:
    void Fill();
    ListItemRank* AddRow(int idx, int tier, int elo, const std::string& name, bool isMine);
    void DestroyRows();
    void ArrangeRows();
    ScreenLifetime lifetime_;
};
