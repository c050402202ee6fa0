#pragma once
#include <string>

#include "ui/outgame/screens/ShopType.h"

// The platform achievements the outgame awards, each once per machine: the first sign-in, the
// first unit upgrade and the first unit brought to the top level.
class OutgameAchievements {
public:
    static constexpr const char* kLogInKey = "LOG_IN";
    static constexpr const char* kUpgradeFirstKey = "UPGRADE_FIRST";
    static constexpr const char* kUpgradeCompleteKey = "UPGRADE_COMPLETE";

    // After a sign-in: in the game's first scene, or for a player who has no nickname yet.
    static void ReportFirstLogIn();
    // After the unit id of the shop type was bought or upgraded.
    static void ReportUpgradeAchievement(ShopType type, const std::string& id);
};
