/*
 * Writes a finished battle's figures into the popup's widgets and handles its two buttons. The
 * Setting methods fill texts and pictures and skip any widget that is not wired, so they can be
 * called in any order. Both button handlers share left_: the first one that goes through sets it,
 * and after that neither does anything more.
 */
#include "ui/ingame/UIPopupBattleResult.h"

#include "app/IngameController.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ingame/IngameExit.h"

namespace {
void Put(Text* text, const std::string& value) {
    if (text) text->text = value;
}

// Without a badge the previous sprite stays assigned and the image is only disabled; a later call
// with a badge replaces the sprite and enables the image again.
void PutBadge(Image* image, const std::optional<std::string>& badge) {
    if (!image) return;
    if (badge) image->sprite = *badge;
    image->SetEnabled(badge.has_value());
}
}  // namespace

void UIPopupBattleResult::SettingBattleReultText(const std::string& text) { Put(battleReultText, text); }

void UIPopupBattleResult::SettingReultIcons(BattleResultType resultType) {
    const int index = int(resultType);
    // The enum value serves directly as the array index, so a value outside 0 to 2 shows no icon
    // instead of reading past the list.
    if (index < 0 || index >= int(ResultIconList.size())) return;
    if (GameObject* icon = ResultIconList[size_t(index)]) icon->SetActive(true);
}

void UIPopupBattleResult::SettingWinnerResult(const std::string& name, const std::optional<std::string>& badge, int totalCost, int lostCost,
                                              int killedCost) {
    Put(winnerName, name);
    PutBadge(winnerBadge, badge);
    Put(winnerTotalCost, std::to_string(totalCost));
    Put(winnerLostCost, std::to_string(lostCost));
    Put(winnerKillCost, std::to_string(killedCost));
}

void UIPopupBattleResult::SettingLoserResult(const std::string& name, const std::optional<std::string>& badge, int totalCost, int lostCost,
                                             int killedCost) {
    Put(loserName, name);
    PutBadge(loserBadge, badge);
    Put(loserTotalCost, std::to_string(totalCost));
    Put(loserLostCost, std::to_string(lostCost));
    Put(loserKillCost, std::to_string(killedCost));
}

void UIPopupBattleResult::SettingRewardText(const std::string& coinCnt, const std::string& elo) {
    Put(rewardCoin, coinCnt);
    Put(rewardELO, elo);
}

void UIPopupBattleResult::OnOkButtonClick() {
    if (left_) return;  // one scene change, however often OK is pressed before it happens
    left_ = true;
    if (okButton) okButton->interactable = false;
    IngameExit::LoadOutGame(world());
}

void UIPopupBattleResult::OnWatchAgainButtonClick() {
    if (left_) return;
    IngameController* match = world().Instance<IngameController>();
    // A missing controller or a refused replay returns before left_ is set, so both buttons stay
    // usable and OK can still leave the result.
    if (!match || !match->WatchAgain()) return;
    left_ = true;
    if (okButton) okButton->interactable = false;
    if (watchAgainButton) watchAgainButton->interactable = false;
}

void UIPopupBattleResult::Close() {}
