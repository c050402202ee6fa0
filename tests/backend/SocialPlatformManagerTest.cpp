/*
 * Checks how the social platform manager signs the player in and reports achievements. A real
 * SocialService works over a fake transport and a temporary folder, and is registered as the
 * current one before the manager is added. The tests step the world so that answers reach the
 * callbacks, then look at the log and the service.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FakePlatformTransport.h"
#include "TempFolder.h"
#include "backend/SocialPlatformManager.h"
#include "platform/Log.h"
#include "platform/SocialService.h"
#include "platform/World.h"

namespace {
struct SocialFixture : ::testing::Test {
    World world{0.1f};
    TempFolder folder{"brelvak-social"};
    std::filesystem::path dir = folder.Path();
    FakePlatformTransport platform;
    // Declared after the transport, so it is destroyed before the transport it uses.
    std::unique_ptr<SocialService> service;
    SocialPlatformManager* manager = nullptr;

    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
        service = std::make_unique<SocialService>(SocialService::Options{dir.string(), platform.Transport()});
        service->SetCredentialPrompt(SignInAtOnce(*service));
        SocialService::SetCurrent(service.get());
        manager = world.CreateObject("Managers")->AddComponent<SocialPlatformManager>();
    }
    void TearDown() override { SocialService::SetCurrent(nullptr); }
    // "ok", "failed" or "none"
    std::string Login() {
        std::string outcome = "none";
        manager->LoginSocialService([&] { outcome = "ok"; }, [&] { outcome = "failed"; });
        // An outcome of "none" after these steps means that neither callback ran.
        for (int i = 0; i < 3; ++i) world.Step();
        return outcome;
    }
};
}  // namespace

TEST_F(SocialFixture, SignInReportsTheAnswerAndNeverTheUserId) {
    platform.refuse = true;
    EXPECT_EQ(Login(), "failed");
    EXPECT_TRUE(Log::Contains("   >>>>>> Sucesss: False"));
    EXPECT_TRUE(Log::Contains("   >>>>>> authenticated: False"));
    platform.refuse = false;
    EXPECT_EQ(Login(), "ok");
    EXPECT_TRUE(Log::Contains("SocialPlatformManager.LoginSocialService"));
    EXPECT_TRUE(Log::Contains("   >>>>>> Sucesss: True"));
    EXPECT_TRUE(manager->IsAuthenticated());
    // The service knows the id by now, so this check covers both the refused and the accepted
    // sign-in.
    EXPECT_FALSE(Log::Contains(service->UserId()));

    // already signed in: success at once, the platform is not asked again
    Log::Clear();
    bool now = false;
    manager->LoginSocialService([&] { now = true; }, nullptr);
    EXPECT_TRUE(now);
    EXPECT_FALSE(Log::Contains("SocialPlatformManager.LoginSocialService"));
}

TEST_F(SocialFixture, AchievementsAreReportedByTheirIds) {
    ASSERT_EQ(Login(), "ok");
    manager->CompleteAchievement(SocialPlatformManager::AchievemenType::WIN_1);
    // The cast makes a value with no entry in the table; it must be ignored, not used as an index.
    manager->CompleteAchievement(static_cast<SocialPlatformManager::AchievemenType>(9));  // outside the table: nothing
    world.Step();
    EXPECT_EQ(service->AchievementProgress("achievement_first_win"), 100.0);
    EXPECT_EQ(service->AchievementProgress("achievement_log_in"), 0.0);
}
