// The platform account from the options popup, end to end on the embedded backend the game runs:
// a guest creates a game account on the platform's sign-in screen and links it, signs out back to
// the sign-in choice, and then signs in with the password from another data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Resources.h"
#include "platform/ui/InputField.h"
#include "server/BackendClientFactory.h"
#include "ui/outgame/OutgameFixture.h"
#include "ui/outgame/UIPageMain.h"
#include "ui/outgame/UIPopupOption.h"
#include "ui/outgame/UIPopupPlatformSignIn.h"
#include "ui/outgame/UIPopupSelectAuthMethod.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"

namespace {
using LoginModeType = OptionManager::LoginModeType;

// Takes the world, preferences, data folder and social service from OutgameFixture, but runs the
// game against an embedded backend of its own.
struct OptionsLink : OutgameFixture {
    std::unique_ptr<WireBackendClient> embedded;
    std::filesystem::path secondFolder;

    void SetUp() override {
        OutgameFixture::SetUp();
        ForgetPlatformSignIn();
        // Assigning destroys the service held before, so the current pointer has to be set to the
        // new one right after.
        social = std::make_unique<SocialService>(SocialService::Options{dir.string(), {}});
        SocialService::SetCurrent(social.get());
        std::string error;
        embedded = MakeBackendClient("", dir.string(), Resources::ContentRoot() + "/title", social.get(), &error);
        ASSERT_TRUE(embedded) << error;
        BackendClient::SetCurrent(embedded.get());
        // A sibling of the first folder rather than a child, so TearDown has to remove it
        // separately.
        secondFolder = dir.string() + "-second";
        std::filesystem::create_directories(secondFolder);
    }
    void TearDown() override {
        BackendClient::SetCurrent(nullptr);
        // The backend holds a raw pointer to social, so it goes before the base fixture takes its
        // own members down.
        embedded.reset();
        std::filesystem::remove_all(secondFolder);
        OutgameFixture::TearDown();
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
    // More than a query: once the player is signed in and nothing is loading, it also closes the
    // news and daily reward popups, which would cover the page. Called through Until it is
    // repeated each step, and it answers false while the server object is missing.
    bool SignedInAndIdle() {
        if (!server() || !server()->IsLoggedIn() || Loading()) return false;
        for (UIPopup* popup : std::initializer_list<UIPopup*>{Find<UIPopupNews>(), Find<UIPopupDailyReward>()})
            if (popup && popup->IsOpen()) popup->Close();
        return true;
    }
    // The popup belongs to the current scene, so the pointer must be fetched again after a scene
    // change.
    UIPopupOption* OpenOptions() {
        Find<UIPageMain>()->OnOptionButtonClick();
        Steps(4);
        return Find<UIPopupOption>();
    }
    // Types into the platform's sign-in screen and presses one of its buttons.
    void OnTheSignInScreen(const std::string& name, const std::string& password, bool create) {
        // The screen must already be open, as the pointer is not checked. The assertion below
        // leaves only this helper when it fails, not the calling test.
        auto* screen = Find<UIPopupPlatformSignIn>();
        screen->userNameField->SetText(name);
        screen->passwordField->SetText(password);
        ASSERT_TRUE((create ? screen->createAccountButton : screen->signInButton)->Click());
    }
};
}  // namespace

// Follows a single player id through linking, signing out and a password sign-in. It must stay the
// same throughout, or the guest's progress would have been left behind.
TEST_F(OptionsLink, AGuestLinksSignsOutAndSignsInAgainFromAnotherDataFolder) {
    // Both preferences are written before StartGame, so they are in place when the game reads
    // them.
    prefs->SetInt(OptionManager::kLoginModeKey, int(LoginModeType::GUEST));
    prefs->SetInt(OutgameController::SeasonAlertKey(0), 1);
    StartGame(4);
    ASSERT_TRUE(Until([&] { return SignedInAndIdle(); }));
    const std::string guestPlayer = *server()->backendPlayerId;

    UIPopupOption* options = OpenOptions();
    ASSERT_TRUE(options->guestWarning->activeInHierarchy());
    EXPECT_EQ(options->socialUnauthedWarningText->text, Text("UI.Option.guest_warning_desktop"));
    ASSERT_TRUE(options->socialLoginButtoniOS->Click());
    ASSERT_TRUE(Until([&] { return IsOpen<UIPopupPlatformSignIn>(); }));
    EXPECT_FALSE(Loading());  // the screen waits for the player, not behind the loading cover
    // The first name is refused and the screen stays open, so the second attempt uses the same
    // popup.
    OnTheSignInScreen("a b", "desk password", true);
    ASSERT_TRUE(Until([&] { return Find<UIPopupPlatformSignIn>()->messageText->text == Text("UI.Platform.bad_user_name"); }));
    OnTheSignInScreen("desk_player", "desk password", true);
    // The guest is still signed in and idle in the old scene, so that condition alone would hold
    // at once. Asking for the first scene change as well makes the wait last until the link is
    // done and the game has reloaded.
    ASSERT_TRUE(Until([&] { return scenes()->NumberOfSceneChanges() == 1 && SignedInAndIdle(); }));
    EXPECT_EQ(prefs->GetInt(OptionManager::kLoginModeKey, -1), int(LoginModeType::PLATFORM_DEFAULT));
    EXPECT_EQ(*server()->backendPlayerId, guestPlayer);
    EXPECT_EQ(*server()->AuthKey, social->UserId());
    EXPECT_FALSE(Log::Contains(social->UserId()));

    options = OpenOptions();
    ASSERT_TRUE(options->socialStatus->activeInHierarchy());
    EXPECT_EQ(options->socialAuthInfoText->text,
              LocalizationService::Instance()->Format("UI.Option.login_as_desktop", {guestPlayer, "desk_player"}));

    // Signing out asks first, ends the session on the backend and goes back to the sign-in choice.
    ASSERT_TRUE(options->signOutButton->Click());
    Steps(4);
    ASSERT_FALSE(AlertTexts().empty());
    ASSERT_EQ(AlertTexts().back(), Text("UI.Message.sign_out_confirm"));
    // Lives on the stack of this test, so every pointer to it has to be taken back before the test
    // ends.
    SocialService second({secondFolder.string(), {}});
    Accept(LastAlert());
    ASSERT_TRUE(Until([&] { return IsOpen<UIPopupSelectAuthMethod>(); }));
    // Signing out has to reach four places: the backend session, the social service, the session
    // file on disk and the stored login mode. If the file or the mode stayed behind, the next
    // start could sign in again without asking.
    EXPECT_FALSE(embedded->IsSignedIn());
    EXPECT_FALSE(social->IsAuthenticated());
    EXPECT_FALSE(std::filesystem::exists(dir / SocialService::kSessionFile));
    EXPECT_EQ(prefs->GetInt(OptionManager::kLoginModeKey, -1), int(LoginModeType::UNSET));

    // Another data folder: nothing there signs in, the password does.
    WireBackendClient* wire = embedded.get();
    // Sends the second service's requests through the client already running, so both folders talk
    // to the one backend where the account was created. The raw pointer is good only while
    // embedded lives.
    second.SetTransport([wire](const std::string& op, std::string body, std::string ticket, std::function<void(int, std::string)> done) {
        wire->SendOther(op, std::move(body), std::move(ticket), std::move(done));
    });
    SocialService::SetCurrent(&second);
    // The manager keeps its own pointer to the service, so changing the current one is not enough.
    world->Instance<SocialPlatformManager>()->service = &second;
    ASSERT_TRUE(Find<UIPopupSelectAuthMethod>()->socialLoginButtonGoogle->Click());
    ASSERT_TRUE(Until([&] { return IsOpen<UIPopupPlatformSignIn>(); }));
    OnTheSignInScreen("desk_player", "not the password", false);
    ASSERT_TRUE(Until([&] { return Find<UIPopupPlatformSignIn>()->messageText->text == Text("UI.Platform.bad_credentials"); }));
    // A refused password is cleared from the field, which is why the helper types both fields
    // again for the next attempt.
    EXPECT_TRUE(Find<UIPopupPlatformSignIn>()->passwordField->text().empty());
    OnTheSignInScreen("desk_player", "desk password", false);
    ASSERT_TRUE(Until([&] { return SignedInAndIdle(); }));
    // Reached with name and password alone, as the second folder held no session.
    EXPECT_EQ(*server()->backendPlayerId, guestPlayer);
    EXPECT_EQ(second.UserId(), *server()->AuthKey);
    EXPECT_TRUE(std::filesystem::exists(secondFolder / SocialService::kSessionFile));
    // Puts the fixture's service back in both places before second goes out of scope, so that
    // TearDown does not meet a dangling pointer.
    world->Instance<SocialPlatformManager>()->service = social.get();
    SocialService::SetCurrent(social.get());
}
