// The game's start over an embedded backend whose store in the data folder it cannot read: the file
// is kept aside beside it under a time-stamped name, the player is told once, and a fresh account
// is made for the same device.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <regex>
#include <thread>

#include "platform/LocalDataFile.h"
#include "platform/Resources.h"
#include "server/BackendClientFactory.h"
#include "ui/outgame/OutgameFixture.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"

namespace {
namespace fs = std::filesystem;
using LoginModeType = OptionManager::LoginModeType;

struct LocalDataRecovery : OutgameFixture {
    std::unique_ptr<WireBackendClient> embedded;

    void SetUp() override {
        OutgameFixture::SetUp();
        ForgetPlatformSignIn();
        social = std::make_unique<SocialService>(SocialService::Options{dir.string(), {}});
        SocialService::SetCurrent(social.get());
        LocalDataFile::TakeKeptAside();
    }
    void TearDown() override {
        BackendClient::SetCurrent(nullptr);
        embedded.reset();
        OutgameFixture::TearDown();
    }
    std::string StorePath() const { return (dir / "embedded_backend.db").string(); }
    bool OpenBackend() {
        std::string error;
        embedded = MakeBackendClient("", dir.string(), Resources::ContentRoot() + "/title", social.get(), &error);
        EXPECT_TRUE(embedded) << error;
        BackendClient::SetCurrent(embedded.get());
        return embedded != nullptr;
    }
    // Steps until `done` holds; false after 30 s of real time.
    bool Until(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A store of the device's guest account, named "Before#1234": the file as the game leaves it, closed.
    std::string RealStore() {
        if (!OpenBackend()) return "";
        bool named = false;
        embedded->SignInWithDeviceId(
            Device::UniqueIdentifier(), "model", "os", true, {},
            [&](const BackendSignInResult&) {
                embedded->SetDisplayName(
                    "Before#1234", [&] { named = true; },
                    [&](const BackendError& e) {
                        ADD_FAILURE() << e.message;
                        named = true;
                    });
            },
            [&](const BackendError& e) {
                ADD_FAILURE() << e.message;
                named = true;
            });
        EXPECT_TRUE(Until([&] { return named; }));
        BackendClient::SetCurrent(nullptr);
        embedded.reset();
        return ReadFileText(StorePath()).value_or("");
    }
    int UnreadableAlerts() const {
        const std::vector<std::string> texts = AlertTexts();
        return int(std::count(texts.begin(), texts.end(), Text("UI.Message.local_data_unreadable")));
    }
    bool SignedInAndIdle() {
        if (!server() || !server()->IsLoggedIn() || Loading()) return false;
        for (UIPopup* popup : std::initializer_list<UIPopup*>{Find<UIPopupNews>(), Find<UIPopupDailyReward>()})
            if (popup && popup->IsOpen()) popup->Close();
        return true;
    }
};
}  // namespace

TEST_F(LocalDataRecovery, AnUnreadableStoreIsKeptAsideToldOnceAndAFreshAccountMade) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& real)> damaged;  // the file's bytes from a real store's
    };
    const Case cases[] = {
        {"garbage", [](const std::string&) { return std::string(8192, '\x5a'); }},
        {"cut to half", [](const std::string& real) { return real.substr(0, real.size() / 2); }},
        {"cut inside its header", [](const std::string& real) { return real.substr(0, 60); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string real = RealStore();
        ASSERT_GT(real.size(), 4096u);
        ASSERT_TRUE(WriteFileText(StorePath(), c.damaged(real)));
        ASSERT_TRUE(OpenBackend());
        prefs->SetInt(OptionManager::kLoginModeKey, int(LoginModeType::GUEST));
        prefs->SetInt(OptionManager::kFlagKey, 12);
        prefs->SetInt(OutgameController::SeasonAlertKey(0), 1);

        StartGame(4);
        ASSERT_EQ(UnreadableAlerts(), 1);
        EXPECT_FALSE(server()->IsLoggedIn());  // the sign-in waits for the player
        Accept(LastAlert());
        ASSERT_TRUE(Until([&] { return SignedInAndIdle(); }));
        EXPECT_EQ(server()->NickNameWithoutTail(), "");  // a fresh account: "Before#1234" stayed in the old store
        EXPECT_EQ(server()->coin, 1000);

        // beside the store, under the time it was found, with its journals if it had any
        const std::regex aside(R"(embedded_backend\.db\.broken-20[0-9]{6}T[0-9]{6}Z(-wal|-shm)?)");
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".broken") == std::string::npos) continue;
            EXPECT_TRUE(std::regex_match(name, aside)) << name;
            if (name.back() == 'Z') kept.push_back(name);
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadFileText((dir / kept[0]).string()), c.damaged(real));
        EXPECT_EQ(CountLines("kept aside as " + (dir / kept[0]).string()), 1);

        // told once: the next outgame (after a battle, say) signs in without it
        scenes()->LoadOutGame(true);
        ASSERT_TRUE(Until([&] { return UnreadableAlerts() > 0 || (scenes()->NumberOfSceneChanges() == 1 && SignedInAndIdle()); }));
        EXPECT_EQ(UnreadableAlerts(), 0);
    }
}

// A player who signs in with a game account: the account's password lives in the account store,
// which was sound, so the platform sign-in still works; the game account it reaches is a fresh one
// on the fresh store.
TEST_F(LocalDataRecovery, ThePlatformSignInStillWorksAfterTheStoreWasMadeAnew) {
    ASSERT_TRUE(OpenBackend());
    std::optional<std::string> oldPlayer;
    social->CreateAccount("linked_player", "linked password", [&](SocialService::SignInResult r) {
        ASSERT_EQ(r, SocialService::SignInResult::Ok);
        embedded->SignInWithCustomId(
            social->UserId(), true, {}, [&](const BackendSignInResult& signedIn) { oldPlayer = signedIn.playerId; },
            [&](const BackendError& e) {
                ADD_FAILURE() << e.message;
                oldPlayer = "";
            });
    });
    ASSERT_TRUE(Until([&] { return oldPlayer.has_value(); }));
    ASSERT_FALSE(oldPlayer->empty());
    BackendClient::SetCurrent(nullptr);
    embedded.reset();
    ASSERT_TRUE(WriteFileText(StorePath(), std::string(8192, '\x5a')));
    ASSERT_TRUE(OpenBackend());
    prefs->SetInt(OptionManager::kLoginModeKey, int(LoginModeType::PLATFORM_DEFAULT));
    prefs->SetInt(OptionManager::kFlagKey, 12);
    prefs->SetInt(OutgameController::SeasonAlertKey(0), 1);

    StartGame(4);
    ASSERT_EQ(UnreadableAlerts(), 1);
    Accept(LastAlert());
    ASSERT_TRUE(Until([&] { return SignedInAndIdle(); }));
    EXPECT_EQ(*server()->AuthKey, social->UserId());
    EXPECT_EQ(prefs->GetInt(OptionManager::kLoginModeKey, -1), int(LoginModeType::PLATFORM_DEFAULT));
    ASSERT_TRUE(server()->backendPlayerId);
    EXPECT_NE(*server()->backendPlayerId, *oldPlayer);
}

// A store that only cannot be opened now is no damaged one: nothing is moved, and the error names it.
TEST_F(LocalDataRecovery, AStoreThatCannotBeOpenedIsLeftWhereItIs) {
    fs::create_directories(StorePath());  // a folder where the file should be
    std::string error;
    EXPECT_FALSE(MakeBackendClient("", dir.string(), Resources::ContentRoot() + "/title", social.get(), &error));
    EXPECT_NE(error.find(StorePath()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(StorePath()));
    EXPECT_TRUE(LocalDataFile::TakeKeptAside().empty());
}
