// Linking a guest account to the platform account, over the embedded backend opened the way the
// game opens it: the platform account service beside the game service, reached through the client.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "FakeBackendClient.h"
#include "TempFolder.h"
#include "app/OptionManager.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/UnitDataManager.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/SocialService.h"
#include "platform/World.h"
#include "server/BackendClientFactory.h"

namespace {
// Each test has its own folder, shared by the account service and the game backend. It is declared
// before backend and social, so it is destroyed after them and stays in place while they are in
// use.
struct AccountLink : ::testing::Test {
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    World world{0.1f};
    TempFolder folder{"brelvak-link"};
    std::filesystem::path dir = folder.Path();
    std::unique_ptr<BackendClient> backend;
    std::unique_ptr<SocialService> social;
    ServerNetworkManager* manager = nullptr;

    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
        PreferenceStore::SetDefault(prefs);
        social = std::make_unique<SocialService>(SocialService::Options{dir.string(), {}});
        // Stands in for the player at the sign-in dialog: it creates an account and reports
        // whether that worked.
        social->SetCredentialPrompt([this](std::function<void(bool)> done) {
            social->CreateAccount("linker", "link password",
                                  [done](SocialService::SignInResult r) { done(r == SocialService::SignInResult::Ok); });
        });
        SocialService::SetCurrent(social.get());
        // The account service must exist by now, because the backend client is given a pointer to
        // it.
        OpenBackend();
        GameObject* managers = world.CreateObject("Managers");
        managers->AddComponent<OptionManager>();
        managers->AddComponent<UnitDataManager>();
        manager = managers->AddComponent<ServerNetworkManager>();
        managers->AddComponent<SocialPlatformManager>();
    }
    void TearDown() override {
        BackendClient::SetCurrent(nullptr);
        SocialService::SetCurrent(nullptr);
        // The client was built on social and so goes first. Left to member order, social would be
        // destroyed before it.
        backend.reset();
        PreferenceStore::SetDefault(nullptr);
    }
    // A new client of the same backend, signed in as nobody.
    void OpenBackend() {
        std::string error;
        // The old client is closed before another one opens the same folder. With an empty first
        // argument the factory opens the embedded backend.
        backend.reset();
        backend = MakeBackendClient("", dir.string(), Resources::ContentRoot() + "/title", social.get(), &error);
        // ASSERT_TRUE leaves just this helper, not the test that called it.
        ASSERT_TRUE(backend) << error;
        BackendClient::SetCurrent(backend.get());
    }
    bool Until(const std::function<bool()>& done) {
        // Answers arrive while the world steps, so it is stepped until the condition holds. The
        // limit is 30 s of real time, not world time, and the short sleep leaves room for other
        // threads.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void SignInAsGuest(const std::string& device) {
        manager->AuthKey = device;
        OptionManager::Instance()->SaveLoginMode(OptionManager::LoginModeType::GUEST);
        // An empty text means success here, so "none" marks that no answer has come yet.
        std::string outcome = "none";
        manager->Login([&] { outcome = ""; }, [&](const std::string& r) { outcome = r; });
        ASSERT_TRUE(Until([&] { return outcome != "none"; }));
        ASSERT_EQ(outcome, "");
    }
    void SignInToThePlatform() {
        bool platform = false;
        // Success alone sets the flag, so a failed sign-in shows up as Until running out of time.
        SocialPlatformManager::Instance()->LoginSocialService([&] { platform = true; }, nullptr);
        ASSERT_TRUE(Until([&] { return platform; }));
    }
    // The link's outcome: empty on success, else the reason's localisation key.
    std::string Link() {
        // The optional keeps a missing answer apart from the empty text of a success.
        std::optional<std::string> outcome;
        manager->LinkCustomId(
            social->UserId(), [&] { outcome = ""; }, [&](const std::string& reason) { outcome = reason; });
        EXPECT_TRUE(Until([&] { return outcome.has_value(); }));
        return outcome.value_or("no answer");
    }
};
}  // namespace

TEST_F(AccountLink, AGuestLinksThePlatformAccountAndOnlyThenTakesItsKey) {
    SignInAsGuest("link-device-1");
    // Copied now, because the manager signs in again further down and its new id is compared with
    // this one.
    const std::string guestId = *manager->backendPlayerId;
    SignInToThePlatform();
    EXPECT_EQ(Link(), "");
    EXPECT_FALSE(Log::Contains("the identity token is missing"));
    EXPECT_EQ(*manager->AuthKey, social->UserId());

    // Signing in with the platform account next time reaches the guest's account.
    OpenBackend();
    // The new client is signed out. The saved mode makes Login use the platform account instead of
    // a guest key.
    OptionManager::Instance()->SaveLoginMode(OptionManager::LoginModeType::PLATFORM_DEFAULT);
    std::string outcome = "none";
    manager->Login([&] { outcome = ""; }, [&](const std::string& r) { outcome = r; });
    ASSERT_TRUE(Until([&] { return outcome != "none"; }));
    EXPECT_EQ(outcome, "");
    EXPECT_EQ(*manager->backendPlayerId, guestId);
    // The platform account's id also serves as the sign-in key, so it must not appear in the log.
    EXPECT_FALSE(Log::Contains(social->UserId()));
}

TEST_F(AccountLink, AFailedLinkKeepsTheKeyAndTheSignInMethodAndSaysWhy) {
    // The platform account already belongs to the first guest; a second guest is refused.
    SignInAsGuest("link-device-1");
    SignInToThePlatform();
    ASSERT_EQ(Link(), "");
    OpenBackend();
    SignInAsGuest("link-device-2");
    const std::string secondId = *manager->backendPlayerId;
    EXPECT_EQ(Link(), "UI.Message.binding_failure");
    // The refusal must leave the key and the mode untouched, so that the second guest can still
    // sign in to the same account.
    EXPECT_EQ(*manager->AuthKey, "link-device-2");
    EXPECT_EQ(OptionManager::Instance()->LoginMode(), OptionManager::LoginModeType::GUEST);

    // Answers the backend gives for the link, each kept apart from the account.
    struct Answer {
        // A status, a short code and a message; status 0 is used when no answer came at all.
        BackendError error;
        const char* reason;
    };
    // Status 0 and 503 say nothing about the link itself, so the player is told about the network.
    // 401 and 409 refuse the link and give the binding message.
    const Answer answers[] = {
        {{0, "network", "AttachCustomId: no answer from the backend"}, "UI.Message.network"},
        {{503, "unavailable", "AttachCustomId: busy"}, "UI.Message.network"},
        {{401, "unauthorized", "AttachCustomId: the identity token is missing, expired or wrong"}, "UI.Message.binding_failure"},
        {{409, "linked_elsewhere", "AttachCustomId: bound elsewhere"}, "UI.Message.binding_failure"},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.error.message);
        FakeBackendClient fake;
        // Failures are looked up by the name of the call, so the link request gets this row's
        // error.
        fake.failures["AttachCustomId"] = a.error;
        BackendClient::SetCurrent(&fake);
        EXPECT_EQ(Link(), a.reason);
        // The fake ends with this pass of the loop, so the real client has to be current again
        // before that.
        BackendClient::SetCurrent(backend.get());
        EXPECT_EQ(*manager->AuthKey, "link-device-2");
        EXPECT_EQ(OptionManager::Instance()->LoginMode(), OptionManager::LoginModeType::GUEST);
        // The player stays signed in to the second guest's account whatever the reason for the
        // failure.
        EXPECT_EQ(*manager->backendPlayerId, secondId);
    }
}
