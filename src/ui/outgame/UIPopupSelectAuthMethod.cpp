/*
 * Builds the question of how to sign in and turns the pressed button into a stored login mode.
 * Both answers go through Choose, which saves the mode and reloads the outgame scene; the popup
 * signs nobody in itself. Build adds no close button, so pressing one of the two choices is the
 * way on.
 */
#include "ui/outgame/UIPopupSelectAuthMethod.h"

#include "app/OptionManager.h"
#include "app/SceneChangeManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/OutgameUI.h"

namespace {
// The mode is stored before the reload, because the sign-in of the reloaded scene uses it; the
// other order could start with the old mode. A missing manager skips only its own step.
void Choose(OptionManager::LoginModeType mode) {
    if (OptionManager* options = OptionManager::Instance()) options->SetLoginMode(mode);
    if (SceneChangeManager* scenes = SceneChangeManager::Instance()) scenes->LoadOutGame(true);
}
}  // namespace

// The two platform buttons lie on the same spot and do the same thing, so one is enough; unlike in
// the options popup, the choice does not depend on the device.
void UIPopupSelectAuthMethod::Start() {
    if (socialLoginButtonGoogle) socialLoginButtonGoogle->gameObject()->SetActive(true);
    if (guestLoginButton) guestLoginButton->gameObject()->SetActive(true);
    if (socialLoginButtoniOS) socialLoginButtoniOS->gameObject()->SetActive(false);
}

void UIPopupSelectAuthMethod::OnPlatformDefaultSocialButton() { Choose(OptionManager::LoginModeType::PLATFORM_DEFAULT); }

void UIPopupSelectAuthMethod::OnGuestButton() { Choose(OptionManager::LoginModeType::GUEST); }

UIPopupSelectAuthMethod* UIPopupSelectAuthMethod::Build(World& world, GameObject* popupCanvasOverFade) {
    using W = UIWidgets;
    GameObject* frame = W::PopupFrame(world, "Popup Select Auth Method", popupCanvasOverFade, {640.0f, 400.0f},
                                      OutgameUI::Localized("UI.AuthMethod.Title"), Colors::kWhite);
    auto* popup = frame->AddComponent<UIPopupSelectAuthMethod>();
    W::Label(world, frame, "Hint", OutgameUI::Localized("UI.AuthMethod.Hint"), 22, {580.0f, 70.0f}, {0.0f, 70.0f}, TextAlignment::Center,
             UIPalette::kMuted);
    const std::string platform = OutgameUI::Localized("UI.AuthMethod.Platform");
    popup->socialLoginButtonGoogle = W::MakeButton(world, frame, "Platform Button Google", platform, {420.0f, 68.0f}, {0.0f, -20.0f},
                                                   UIPalette::kAccept);
    popup->socialLoginButtoniOS = W::MakeButton(world, frame, "Platform Button iOS", platform, {420.0f, 68.0f}, {0.0f, -20.0f},
                                                UIPalette::kBlue);
    popup->guestLoginButton = W::MakeButton(world, frame, "Guest Button", OutgameUI::Localized("UI.AuthMethod.Guest"), {420.0f, 68.0f},
                                            {0.0f, -110.0f}, UIPalette::kGrey);
    popup->socialLoginButtonGoogle->onClick.Subscribe([popup] { popup->OnPlatformDefaultSocialButton(); });
    popup->socialLoginButtoniOS->onClick.Subscribe([popup] { popup->OnPlatformDefaultSocialButton(); });
    popup->guestLoginButton->onClick.Subscribe([popup] { popup->OnGuestButton(); });
    return popup;
}
