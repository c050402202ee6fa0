#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/Component.h"

class SocialService;

// The manager in front of the platform game services: platform sign-in and achievements.
// Application-wide manager: SocialPlatformManager::Instance(). The user id is never logged.
class SocialPlatformManager : public Component {
public:
    enum class AchievemenType { LOG_IN = 0, WIN_1 = 1, UPGRADE_COMPLETE = 2, UPGRADE_FIRST = 3 };

    static SocialPlatformManager* Instance();

    // Achievement ids of the platform game services, one per type (settings).
    std::map<AchievemenType, std::string> achievementIds = {{AchievemenType::LOG_IN, "achievement_log_in"},
                                                            {AchievemenType::WIN_1, "achievement_first_win"},
                                                            {AchievemenType::UPGRADE_COMPLETE, "achievement_upgrade_complete"},
                                                            {AchievemenType::UPGRADE_FIRST, "achievement_upgrade_first"}};
    SocialService* service = nullptr;  // null: SocialService::Current()

    // Makes the platform game-services provider the active social platform.
    void Awake() override;

    void LoginSocialService(std::function<void()> onSuccess, std::function<void()> onFailure);
    void CompleteAchievement(AchievemenType achievementType);
    // The local platform user: signed in, and the user's id (the sign-in credential; never log it).
    bool IsAuthenticated() const;
    std::string LocalUserId() const;
    // Signs the local user out of the platform account; `onDone` runs on the main thread.
    void SignOut(std::function<void()> onDone);

private:
    SocialService* Service() const;
};
