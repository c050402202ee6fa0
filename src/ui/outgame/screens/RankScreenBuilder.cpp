/*
 * Builds the leaderboard and weekly reward popups as object trees under the popup canvas and wires
 * their widgets into the popup components. Texts that depend on ranking data start empty; the
 * stored widget pointers are how they get filled later. The leaderboard receives an empty grid
 * plus a row template rather than finished rows, while the weekly reward popup also receives the
 * shared hooks.
 */
#include "ui/outgame/screens/RankScreenBuilder.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/UIGridLayout.h"
#include "ui/UIServices.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/screens/ListItemRank.h"
#include "ui/outgame/screens/UIPopupLeaderBoard.h"
#include "ui/outgame/screens/UIPopupWeeklyReward.h"

namespace {
using W = UIWidgets;

// Used both as the size of a row's root and as the grid's cell size, so the two cannot drift
// apart. The 816 width leaves 24 of the 840 wide scroll view free.
constexpr glm::vec2 kRowSize{816.0f, 40.0f};

// Cup and rank number share the centre x = -380, so they overlap if both are visible. The other
// columns stay apart: the badge ends at -302, the name spans -260 to 180 and the Elo 270 to 390,
// inside the row's half width of 408.
GameObject* BuildRow(World& world, GameObject* parent) {
    GameObject* root = W::Node(world, "List Item Rank", parent, kRowSize, {0.0f, 0.0f});
    auto* row = root->AddComponent<ListItemRank>();
    row->background = root->AddComponent<Image>("", UIPalette::kRow);
    row->cupIcon = W::Picture(world, root, "Cup", "Cup", {32.0f, 32.0f}, {-380.0f, 0.0f});
    row->rankText = W::Label(world, root, "Rank", "", 20, {48.0f, 36.0f}, {-380.0f, 0.0f}, TextAlignment::Center, UIPalette::kRowText);
    row->badge = W::Picture(world, root, "Badge", "", {36.0f, 36.0f}, {-320.0f, 0.0f});
    row->nameText = W::Label(world, root, "Name", "", 22, {440.0f, 36.0f}, {-40.0f, 0.0f}, TextAlignment::Left, UIPalette::kRowText);
    row->eloText = W::Label(world, root, "Elo", "", 22, {120.0f, 36.0f}, {330.0f, 0.0f}, TextAlignment::Right, UIPalette::kRowText);
    return root;
}
}  // namespace

// The function-local static is created on the first call and shared by later ones. BuildRow gets
// its world and parent as arguments, so the template itself is bound to neither.
ObjectTemplatePtr RankScreenBuilder::RowTemplate() {
    static const ObjectTemplatePtr kRow = std::make_shared<CodeTemplate>("LeaderBoard/List Item Rank", BuildRow);
    return kRow;
}

UIPopupLeaderBoard* RankScreenBuilder::BuildLeaderBoard(World& world, GameObject* popupCanvas) {
    const std::string title = UIServices::Localized("UI.LeaderBoard.Title");
    GameObject* root = W::PopupFrame(world, "LeaderBoard Popup", popupCanvas, {900.0f, 640.0f}, title);
    auto* popup = root->AddComponent<UIPopupLeaderBoard>();
    W::CloseButton(world, root, popup);
    // Centred at -40 with a height of 520, the list spans y 220 to -300 in a frame reaching 320 to
    // -320, which leaves 100 for the heading and 20 below.
    ScrollView* scroll = W::MakeScrollView(world, root, "Scroll View", {840.0f, 520.0f}, {0.0f, -40.0f});
    UIGridLayout* rows = W::MakeListContent(world, scroll->gameObject(), "Rows", kRowSize, 1, {4.0f, 4.0f});
    scroll->content = rows->gameObject();
    popup->listItemRankParent = rows->gameObject();
    popup->listItemRank = RowTemplate();
    // Lies over the middle of the list, on the same centre, so it is meant for a board without
    // rows.
    popup->noRankingInfo = W::Label(world, root, "No Ranking Info", UIServices::Localized("UI.LeaderBoard.NoRanking"), 24, {760.0f, 80.0f},
                                    {0.0f, -40.0f}, TextAlignment::Center, UIPalette::kMuted);
    return popup;
}

UIPopupWeeklyReward* RankScreenBuilder::BuildWeeklyReward(World& world, GameObject* popupCanvas,
                                                          std::shared_ptr<OutgameScreenHooks> hooks) {
    const std::string title = UIServices::Localized("UI.WeeklyReward.Title");
    GameObject* root = W::PopupFrame(world, "Weekly Reward Popup", popupCanvas, {640.0f, 480.0f}, title);
    auto* popup = root->AddComponent<UIPopupWeeklyReward>();
    popup->hooks = std::move(hooks);
    popup->subTitleText = W::Label(world, root, "Sub Title", "", 24, {560.0f, 36.0f}, {0.0f, 140.0f}, TextAlignment::Center,
                                   UIPalette::kMuted);
    popup->badge = W::Picture(world, root, "Badge", "", {120.0f, 120.0f}, {0.0f, 40.0f});
    popup->rankNameText = W::Label(world, root, "Rank Name", "", 30, {560.0f, 40.0f}, {0.0f, -50.0f});
    popup->receiveCoinText = W::Label(world, root, "Receive Coin", "", 28, {560.0f, 40.0f}, {0.0f, -100.0f}, TextAlignment::Center,
                                      UIPalette::kGold);
    // This popup gets no corner close button here, so removing OK would take away the one closing
    // control this method adds. The caption is fixed, so no pointer to it is requested.
    Button* ok = W::MakeButton(world, root, "OK Button", UIServices::Localized("UI.Common.OK"), {220.0f, 64.0f}, {0.0f, -180.0f},
                               UIPalette::kAccept, nullptr, 24);
    // The lambda keeps a plain pointer: the popup must still exist whenever its button can be
    // clicked.
    ok->onClick.Subscribe([popup] { popup->Close(); });
    return popup;
}
