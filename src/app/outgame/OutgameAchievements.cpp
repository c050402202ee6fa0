/*
 * Uses preference keys as once-only marks: a method returns when its key exists, and otherwise
 * writes the key and reports the achievement.
 */
#include "app/outgame/OutgameAchievements.h"

#include "app/SceneChangeManager.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/UnitDataManager.h"
#include "platform/PreferenceStore.h"

using AchievemenType = SocialPlatformManager::AchievemenType;

void OutgameAchievements::ReportFirstLogIn() {
    PreferenceStore& prefs = PreferenceStore::Default();
    if (prefs.HasKey(kLogInKey)) return;
    SceneChangeManager* scenes = SceneChangeManager::Instance();
    const bool firstScene = !scenes || scenes->NumberOfSceneChanges() == 0;
    // Returning here leaves the key unwritten, so a later sign-in can still qualify. Without a
    // scene manager the scene counts as the first.
    if (!firstScene && !ServerNetworkManager::Instance()->NickNameWithoutTail().empty()) return;
    prefs.SetInt(kLogInKey, 1);
    if (SocialPlatformManager* social = SocialPlatformManager::Instance()) social->CompleteAchievement(AchievemenType::LOG_IN);
}

void OutgameAchievements::ReportUpgradeAchievement(ShopType type, const std::string& id) {
    const Camp camp = type == ShopType::EPIC ? Camp::EPIC : type == ShopType::HORDE ? Camp::HORDE : Camp::ALLIANCE;
    UnitDataManager* units = UnitDataManager::Instance();
    // Read after the purchase, so it is the new level: reaching 4 uses the first-upgrade key,
    // reaching 10 the complete key. The two marks are independent, and without a unit manager the
    // upgrade counts as not complete.
    const bool complete = units && units->GetUnitLv(camp, id) == 10;
    const char* key = complete ? kUpgradeCompleteKey : kUpgradeFirstKey;
    PreferenceStore& prefs = PreferenceStore::Default();
    if (prefs.HasKey(key)) return;
    prefs.SetInt(key, 1);
    if (SocialPlatformManager* social = SocialPlatformManager::Instance())
        social->CompleteAchievement(complete ? AchievemenType::UPGRADE_COMPLETE : AchievemenType::UPGRADE_FIRST);
}
