/*
 * Turns the stored login mode into a backend sign-in. RetrieveAuthKey picks the path; the platform
 * and guest paths meet in OnRetrieveAuthkey, which puts a key into the ServerNetworkManager before
 * LogIn uses it. A failed platform sign-in goes to a polling coroutine that ends either in that
 * same method or in a reload of the outgame. The loading canvas shown at the start is hidden here
 * only by OnLogInFailure; after a success that is left to onSignedIn_.
 */
#include "app/outgame/OutgameSignIn.h"

#include "app/OptionManager.h"
#include "app/SceneChangeManager.h"
#include "app/outgame/OutgamePopups.h"
#include "app/outgame/PageOpen.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "platform/Component.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/outgame/CallbackGuard.h"
#include "ui/outgame/OutgameUI.h"

using LoginModeType = OptionManager::LoginModeType;

// host, guard and popups are kept as references and must outlive this object. Popup pointers
// filled in after construction are therefore still seen.
OutgameSignIn::OutgameSignIn(Component& host, const CallbackGuard& guard, const OutgamePopups& popups, std::function<void()> onSignedIn)
    : host_(host), guard_(guard), popups_(popups), onSignedIn_(std::move(onSignedIn)) {}

void OutgameSignIn::RetrieveAuthKey() {
    const LoginModeType mode = OptionManager::Instance()->LoginMode();
    Log::Info("OutgameController.RetrieveAuthKey: " + std::to_string(int(mode)));
    switch (mode) {
        case LoginModeType::PLATFORM_DEFAULT: {
            OutgameUI::ShowLoading(host_.world());
            SocialPlatformManager* social = SocialPlatformManager::Instance();
            // Without a manager the failure path is taken as well, so the wait still runs and ends
            // by resetting the stored mode.
            if (!social) {
                OnFailedRetrieveAuthkey();
                return;
            }
            social->LoginSocialService(guard_([this] { OnRetrieveAuthkey(); }), guard_([this] { OnFailedRetrieveAuthkey(); }));
            return;
        }
        case LoginModeType::GUEST:
            OutgameUI::ShowLoading(host_.world());
            OnRetrieveAuthkey();
            return;
        case LoginModeType::UNSET: popups_.OpenAuthMethodSelect(); return;
    }
}

void OutgameSignIn::OnRetrieveAuthkey() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!server) {
        Log::Error("OutgameController.OnRetrieveAuthkey: no ServerNetworkManager");
        OnLogInFailure("network");
        return;
    }
    SocialPlatformManager* social = SocialPlatformManager::Instance();
    // The key depends on the platform state, not on the stored mode: a guest whose platform
    // account is authenticated gets the platform key, and PLATFORM_DEFAULT is stored for the next
    // run.
    if (social && social->IsAuthenticated()) {
        server->AuthKey = social->LocalUserId();
        OptionManager::Instance()->SaveLoginMode(LoginModeType::PLATFORM_DEFAULT);
        Log::Info("OutgameController.OnRetrieveAuthkey: the platform user's key");
    } else {
        server->AuthKey = Device::UniqueIdentifier();
        Log::Info("OutgameController.OnRetrieveAuthkey: the device's key");
    }
    LogIn();
}

void OutgameSignIn::OnFailedRetrieveAuthkey() {
    Log::Info("OutgameController.OnFailedRetrieveAuthkey");
    host_.StartCoroutine(RetryRetriveAuthKey());
}

Coroutine OutgameSignIn::RetryRetriveAuthKey() {
    float elapsed = 0.0f;
    co_await NextFrame();
    while (true) {
        elapsed += host_.world().DeltaTime();
        SocialPlatformManager* social = SocialPlatformManager::Instance();
        if (social && social->IsAuthenticated()) {
            OnRetrieveAuthkey();
            co_return;
        }
        if (elapsed >= kPlatformSignInWaitSeconds) {
            // The mode must be reset before the reload; otherwise the next RetrieveAuthKey would
            // take the platform path again instead of opening the choice.
            OptionManager::Instance()->SaveLoginMode(LoginModeType::UNSET);
            if (SceneChangeManager* scenes = SceneChangeManager::Instance()) scenes->LoadOutGame(true);
            co_return;
        }
        co_await NextFrame();
    }
}

void OutgameSignIn::LogIn() {
    // Uses the manager without a null test because OnRetrieveAuthkey, its caller, has already made
    // one.
    ServerNetworkManager::Instance()->Login(guard_([this] { onSignedIn_(); }),
                                            guard_([this](const std::string& reason) { OnLogInFailure(reason); }));
}

void OutgameSignIn::OnLogInFailure(const std::string& reason) {
    Log::Info("OutgameController.OnLogInFailure: " + reason);
    OutgameUI::HideLoading(host_.world());
    // The reason doubles as the end of a text key: "network" gives "UI.Message.network".
    const std::string text = OutgameUI::Localized("UI.Message." + reason);
    if (reason == "below_min_version") {
        OutgameUI::Alert(
            text,
            [] {
                if (PageOpen* pages = PageOpen::Find()) pages->OpenMarketPage();
                Device::Quit();
            },
            [] {}, true);
        return;
    }
    OutgameUI::Alert(
        text, [] { Device::Quit(); }, {}, true);
}
