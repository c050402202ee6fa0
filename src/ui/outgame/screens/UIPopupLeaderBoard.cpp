/*
 * Fetches the ranking before the popup becomes visible, then turns each entry into a row with its
 * position and tier. Open only starts the request: the success callback opens the base popup and
 * calls Fill, and a failure shows an alert with the popup still closed. The rows live solely as
 * children of listItemRankParent, so Rows reads them back from there whenever they have to be
 * removed.
 */
#include "ui/outgame/screens/UIPopupLeaderBoard.h"

#include "backend/ServerNetworkManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "ui/UIGridLayout.h"
#include "ui/UIServices.h"
#include "ui/outgame/screens/ListItemRank.h"

int UIPopupLeaderBoard::SetTier(int elo) {
    // Lowest Elo of each tier, best tier first; below the last bound is tier 14.
    static constexpr int kTierFloors[] = {2750, 2500, 2200, 2050, 1900, 1750, 1700, 1650, 1600, 1575, 1550, 1525, 1475, 1425};
    // The first floor that is reached wins, so the table must stay in descending order. An Elo of
    // 1700 fails the first six floors and gives tier 6, 1699 gives tier 7, and 1424 reaches none
    // of the fourteen and gives 14.
    for (int tier = 0; tier < int(std::size(kTierFloors)); ++tier)
        if (elo >= kTierFloors[tier]) return tier;
    return 14;
}

void UIPopupLeaderBoard::Open() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    // Nothing has been shown at this point, so there is no loading indicator to take down.
    if (!server) {
        Log::Warning("UIPopupLeaderBoard.Open: no ServerNetworkManager");
        return;
    }
    UIServices::ShowLoading(world());
    server->GetLeaderBoardData(lifetime_.Guard([this] {
        Log::Info("LeaderBoardOpen");
        UIServices::HideLoading(world());
        UIPopup::Open();
        Fill();
    }),
                               lifetime_.Guard([this] {
                                   UIServices::HideLoading(world());
                                   UIServices::AlertLocalized("UI.Message.GetLeaderBoardDataFAil");
                                   Log::Info("GetLeaderBoardDataFail");
                               }));
}

void UIPopupLeaderBoard::Fill() {
    DestroyRows();  // rows of an earlier filling that was never closed
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!server || server->IsRankingDataNull()) {
        Log::Info("No Ranking Data!");
        return;
    }
    if (noRankingInfo) noRankingInfo->gameObject()->SetActive(false);
    // Reset for each filling, because a result from an earlier ranking would suppress the player's
    // own row.
    isMyRankTop10 = false;
    const std::string myName = server->nickName.value_or("");
    int idx = 0;
    for (const auto& [name, elo] : server->GetRankingData()) {
        // The nickname must be set as well as equal; otherwise myName is empty and an entry with
        // an empty name would be marked as the player's.
        const bool isMine = server->nickName && name == myName;
        if (isMine) isMyRankTop10 = true;
        AddRow(++idx, SetTier(elo), elo, name, isMine);
    }
    // The extra row needs exactly ten entries without the player among them. With seven entries no
    // eleventh-style row is added, and its position comes from the server instead of idx.
    if (idx == kTopRows && !isMyRankTop10) AddRow(server->UserRank(), server->tier, server->elo, myName, true);
    ArrangeRows();
}

ListItemRank* UIPopupLeaderBoard::AddRow(int idx, int tier, int elo, const std::string& name, bool isMine) {
    // Without a template or container no row is built, but Fill goes on counting entries.
    if (!listItemRank || !listItemRankParent) return nullptr;
    GameObject* object = listItemRank->Instantiate(world(), listItemRankParent);
    auto* row = object ? object->GetComponent<ListItemRank>() : nullptr;
    if (row) row->SetRankItemValue(idx, tier, elo, name, isMine);
    return row;
}

void UIPopupLeaderBoard::Close() {
    // Ignored while the popup is opening or closing; otherwise the rows go before the base class
    // closes it.
    if (isOpening || isClosing) return;
    DestroyRows();
    UIPopup::Close();
}

std::vector<ListItemRank*> UIPopupLeaderBoard::Rows() const {
    std::vector<ListItemRank*> rows;
    if (!listItemRankParent) return rows;
    for (Transform* child : listItemRankParent->transform.children())
        if (auto* row = child->gameObject()->GetComponent<ListItemRank>(); row && !child->gameObject()->destroyed()) rows.push_back(row);
    return rows;
}

void UIPopupLeaderBoard::DestroyRows() {
    for (ListItemRank* row : Rows()) world().DestroyImmediate(row->gameObject());
    // The grid is laid out again so that it reflects the emptied container.
    ArrangeRows();
}

void UIPopupLeaderBoard::ArrangeRows() {
    if (auto* grid = listItemRankParent ? listItemRankParent->GetComponent<UIGridLayout>() : nullptr) grid->Arrange();
}
