/*
 * Turns a finished rank and a coin amount into the popup's localized texts and badge, skipping
 * widgets the layout left null. Closing calls the top bar hook first and then runs the base
 * popup's own close.
 */
#include "ui/outgame/screens/UIPopupWeeklyReward.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIServices.h"
#include "ui/outgame/screens/ListItemRank.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

void UIPopupWeeklyReward::SettingReward(int lastElo, int lastRank, int receiveCoin) {
    (void)lastElo;
    if (subTitleText) subTitleText->text = UIServices::Localized("UI.WeeklyReward.SubTitle");
    if (rankNameText) rankNameText->text = UIServices::Localized(ListItemRank::RankNameKey(lastRank));
    if (badge) badge->sprite = ListItemRank::BadgeResource(lastRank);
    if (receiveCoinText) receiveCoinText->text = UIServices::LocalizedFormat("UI.WeeklyReward.Reward", {UIServices::Number(receiveCoin)});
}

void UIPopupWeeklyReward::Close() {
    // A request made during a transition, or while not open, is dropped before the hook runs.
    if (isOpening || isClosing || !IsOpen()) return;
    OutgameScreenHooks::Call(hooks, &OutgameScreenHooks::refreshTopBar, "UIPopupWeeklyReward.Close");
    UIPopup::Close();
}
