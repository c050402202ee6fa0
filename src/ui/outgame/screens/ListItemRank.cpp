/*
 * Fills one leaderboard row, choosing between a cup and a written number by position; unassigned
 * widgets are skipped.
 */
#include "ui/outgame/screens/ListItemRank.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIServices.h"

std::string ListItemRank::BadgeResource(int tier) { return "Badge/Rank " + std::to_string(tier); }
std::string ListItemRank::RankNameKey(int tier) { return "Rank " + std::to_string(tier); }

void ListItemRank::SetRankItemValue(int idx, int tierNumber, int elo, const std::string& name, bool isMine) {
    // Cleared first, so that a podium row shows its cup without a number.
    if (rankText) rankText->text.clear();
    const bool podium = idx >= 1 && idx <= 3;
    if (cupIcon) {
        // Position 2 takes colour 1; anything outside 1 to 3, zero included, takes the last
        // colour.
        cupIcon->color = cupColorList[podium ? size_t(idx - 1) : 3];
        cupIcon->SetEnabled(podium);  // below the podium the number takes the cup's place
    }
    if (!podium && rankText) rankText->text = std::to_string(idx);
    if (badge) badge->sprite = BadgeResource(tierNumber);
    if (eloText) eloText->text = UIServices::Number(elo);
    if (nameText) nameText->text = name;
    // Other rows leave the background untouched.
    if (isMine && background) background->color = kMineColor;
}
