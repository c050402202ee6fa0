#pragma once
#include <string>

#include "platform/Component.h"

class GameObject;
class Image;
class Text;
class World;

// The status bar above the outgame pages: the player's rank badge, flag and flag name, nickname,
// Elo and coins. Everything shown is read again at each Refresh (when the bar starts, and whenever
// the player's data changes; callers find the bar by type).
class UIPageTopBar : public Component {
public:
    static constexpr const char* kBadgePrefix = "Badge/Rank ";

    Image* badgeIcon = nullptr;
    Image* flag = nullptr;
    Text* flagName = nullptr;
    Text* nickName = nullptr;
    Text* elo = nullptr;
    Text* coinCount = nullptr;

    void Start() override;
    void Refresh();

    // "Badge/Rank " followed by the tier in decimal.
    static std::string BadgeResource(int tier);

    // The bar across the top of the page canvas, 1280 x 84.
    static UIPageTopBar* Build(World& world, GameObject* pageCanvas);
};
