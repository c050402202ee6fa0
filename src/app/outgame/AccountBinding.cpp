/*
 * Runs two chains of asynchronous calls, each behind the loading canvas. Binding signs in to the
 * platform, links the platform user id on the server, stores PLATFORM_DEFAULT and reloads the
 * outgame. Signing out ends the server session, then the platform one, stores UNSET and reloads.
 * The steps that touch the host are wrapped by the guard, and each way a chain can end hides the
 * canvas again.
 */
#include "app/outgame/AccountBinding.h"

#include <string>

#include "app/OptionManager.h"
#include "app/SceneChangeManager.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/outgame/CallbackGuard.h"
#include "ui/outgame/OutgameUI.h"

using LoginModeType = OptionManager::LoginModeType;

AccountBinding::AccountBinding(Component& host, const CallbackGuard& guard) : host_(host), guard_(guard) {}

void AccountBinding::BindAuthToExistingGuestAccount() {
    OutgameUI::ShowLoading(host_.world());
    SocialPlatformManager* social = SocialPlatformManager::Instance();
    if (!social) {
        // The loading canvas is already up here, so this exit also goes through the handler that
        // hides it.
        OnBindingPlatformSignInFailed();
        return;
    }
    social->LoginSocialService(guard_([this] {
                                   SocialPlatformManager* platform = SocialPlatformManager::Instance();
                                   // The success callback alone is not taken as proof: the manager
                                   // is fetched again and must report an authenticated user,
                                   // because the next step reads its user id.
                                   if (platform && platform->IsAuthenticated())
                                       LinkAccountWithCurrentAuthKey();
                                   else
                                       OnBindingPlatformSignInFailed();
                               }),
                               guard_([this] { OnBindingPlatformSignInFailed(); }));
}

void AccountBinding::SignOut() {
    OutgameUI::ShowLoading(host_.world());
    // Guarded because it uses the host, which may be gone when the answers arrive.
    auto backToTheChoice = guard_([this] {
        OutgameUI::HideLoading(host_.world());
        // The mode is stored before the reload, because the new outgame scene signs in by the
        // stored method.
        OptionManager::Instance()->SaveLoginMode(LoginModeType::UNSET);
        if (SceneChangeManager* scenes = SceneChangeManager::Instance()) scenes->LoadOutGame(true);
    });
    // Captures only the guarded callback and not this object, so the platform sign-out can still
    // run after the scene has gone, while the steps on the scene are dropped.
    auto platformSignOut = [backToTheChoice]() mutable {
        SocialPlatformManager* social = SocialPlatformManager::Instance();
        if (social)
            social->SignOut(backToTheChoice);
        else
            backToTheChoice();
    };
    // A failed logout signs out here all the same; the session then ends on the server when it expires.
    ServerNetworkManager::Instance()->Logout(platformSignOut, platformSignOut);
}

void AccountBinding::OnBindingPlatformSignInFailed() {
    Log::Info("OutgameController.OnFailedBindAuthToExistingGuestAccount");
    OutgameUI::HideLoading(host_.world());
    OutgameUI::Alert(kBindingFailedText);
}

void AccountBinding::LinkAccountWithCurrentAuthKey() {
    // Called only after the platform has reported an authenticated user, which is why the manager
    // is used without a null check.
    const std::string platformUserId = SocialPlatformManager::Instance()->LocalUserId();
    ServerNetworkManager::Instance()->LinkCustomId(platformUserId, guard_([this] {
                                                       OutgameUI::HideLoading(host_.world());
                                                       // Stored only once the server has accepted the link;
                                                       // a refused link leaves the earlier sign-in mode in
                                                       // place.
                                                       OptionManager::Instance()->SaveLoginMode(LoginModeType::PLATFORM_DEFAULT);
                                                       if (SceneChangeManager* scenes = SceneChangeManager::Instance())
                                                           scenes->LoadOutGame(true);
                                                   }),
                                                   guard_([this](const std::string& reason) {
                                                       OutgameUI::HideLoading(host_.world());
                                                       Log::Info("OutgameController.OnLinkAccountWithCurrentAuthKeyFailed");
                                                       // The real reason: the server could not be reached, or it refused the link.
                                                       OutgameUI::AlertLocalized(reason.empty() ? "UI.Message.binding_failure" : reason);
                                                   }));
}
