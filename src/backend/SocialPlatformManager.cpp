/*
 * Signs the player in and out of the platform's game services and reports achievements to them.
 * Each operation looks up the service first and also copes with there being none: sign-in then
 * fails, sign-out counts as done and achievements are ignored.
 */
#include "backend/SocialPlatformManager.h"

#include "platform/Log.h"
#include "platform/SocialService.h"
#include "platform/World.h"

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

SocialPlatformManager* SocialPlatformManager::Instance() { return World::Current().Instance<SocialPlatformManager>(); }

void SocialPlatformManager::Awake() {
    if (!service) service = SocialService::Current();
    if (!service) Log::Warning("SocialPlatformManager: no platform game services are set; platform sign-in will fail");
}

// Falls back to the current service at each call, so one set after Awake is still found.
SocialService* SocialPlatformManager::Service() const { return service ? service : SocialService::Current(); }

bool SocialPlatformManager::IsAuthenticated() const {
    SocialService* s = Service();
    return s && s->IsAuthenticated();
}

std::string SocialPlatformManager::LocalUserId() const {
    SocialService* s = Service();
    return s ? s->UserId() : "";
}

void SocialPlatformManager::LoginSocialService(std::function<void()> onSuccess, std::function<void()> onFailure) {
    SocialService* s = Service();
    // Here onSuccess runs before this method returns, so callers must finish their own setup
    // before calling.
    if (s && s->IsAuthenticated()) {
        if (onSuccess) onSuccess();
        return;
    }
    if (!s) {
        // Posted instead of called directly, so onFailure does not run inside the caller's own
        // call.
        World::Current().MainThread().Post([onFailure] {
            if (onFailure) onFailure();
        });
        return;
    }
    // The callback keeps the service pointer, so the service must live until it has answered.
    s->Authenticate([s, onSuccess, onFailure](bool success) {
        Log::Info("SocialPlatformManager.LoginSocialService");
        Log::Info(std::string("   >>>>>> Sucesss: ") + TrueFalse(success));
        Log::Info(std::string("   >>>>>> authenticated: ") + TrueFalse(s->IsAuthenticated()));
        if (success && onSuccess) onSuccess();
        if (!success && onFailure) onFailure();
    });
}

void SocialPlatformManager::CompleteAchievement(AchievemenType achievementType) {
    auto id = achievementIds.find(achievementType);
    SocialService* s = Service();
    // An achievement without an entry in achievementIds is skipped silently.
    if (id == achievementIds.end() || !s) return;
    s->ReportProgress(id->second, 100.0);
}

void SocialPlatformManager::SignOut(std::function<void()> onDone) {
    SocialService* s = Service();
    if (!s) {
        // With no service there is nothing to sign out of, but onDone still runs, so a caller
        // waiting for it can go on.
        World::Current().MainThread().Post([onDone] {
            if (onDone) onDone();
        });
        return;
    }
    Log::Info("SocialPlatformManager.SignOut");
    s->SignOut(std::move(onDone));
}
