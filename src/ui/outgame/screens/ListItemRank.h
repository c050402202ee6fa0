#pragma once
#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/ui/Color.h"

class Image;
class Text;

// One row of the leaderboard: position (a cup for the first three, the number in its place for
// every other), rank badge, Elo and name.
class ListItemRank : public Component {
public:
    static constexpr Color kMineColor{243.0f / 255.0f, 238.0f / 255.0f, 235.0f / 255.0f, 1.0f};  // the player's own row

    Text* rankText = nullptr;
    Image* cupIcon = nullptr;
    Text* eloText = nullptr;
    Text* nameText = nullptr;
    Image* background = nullptr;
    Image* badge = nullptr;
    // Cup colours: first, second and third place, and every other place.
    std::array<Color, 4> cupColorList{Color{1.0f, 0.80f, 0.20f, 1.0f}, Color{0.78f, 0.80f, 0.84f, 1.0f}, Color{0.80f, 0.50f, 0.25f, 1.0f},
                                      Color{0.35f, 0.37f, 0.42f, 1.0f}};

    ListItemRank() { receivesUpdates_ = false; }

    void SetRankItemValue(int idx, int tierNumber, int elo, const std::string& name, bool isMine);

    static std::string BadgeResource(int tier);  // "Badge/Rank " + tier
    static std::string RankNameKey(int tier);    // "Rank " + tier
};
