#include "ui/outgame/screens/UIPopupWeeklyReward.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/outgame/screens/ListItemRank.h"
#include "ui/outgame/screens/ScreenSupport.h"

void UIPopupWeeklyReward::SettingReward(int lastElo, int lastRank, int receiveCoin) {
    (void)lastElo;
    if (subTitleText) subTitleText->text = ScreenSupport::Localized("UI.WeeklyReward.SubTitle");
    if (rankNameText) rankNameText->text = ScreenSupport::Localized(ListItemRank::RankNameKey(lastRank));
    if (badge) badge->sprite = ListItemRank::BadgeResource(lastRank);
    if (receiveCoinText) receiveCoinText->text = ScreenSupport::LocalizedFormat("UI.WeeklyReward.Reward", {ScreenSupport::Number(receiveCoin)});
}

void UIPopupWeeklyReward::Close() {
    if (isOpening || isClosing || !IsOpen()) return;
    ScreenSupport::CallHook(hooks, &OutgameScreenHooks::refreshTopBar, "UIPopupWeeklyReward.Close");
    UIPopup::Close();
}
