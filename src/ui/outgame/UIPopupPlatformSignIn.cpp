/*
 * Runs the platform sign-in screen as a question with one answer. Build registers Prompt with the
 * platform service; Prompt finds the popup of the current scene, and OpenFor keeps the caller's
 * callback in done_. Submit sends the typed name and password, and its answer either shows a
 * message for another try or goes to Finish, as does closing. Finish and OnDestroy empty done_
 * before calling it, so one request is not answered by both. waiting_ blocks a second request and
 * closing until the platform has answered.
 */
#include "ui/outgame/UIPopupPlatformSignIn.h"

#include "backend/SocialPlatformManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/OutgameUI.h"

namespace {
SocialService* Platform() {
    SocialPlatformManager* manager = SocialPlatformManager::Instance();
    return manager && manager->service ? manager->service : SocialService::Current();
}
}  // namespace

// The guard is revoked first because a pending answer captures this popup. The callback is then
// moved out and done_ emptied before the call, so code run by it finds no open request.
void UIPopupPlatformSignIn::OnDestroy() {
    guard_.Revoke();
    if (done_) {
        auto done = std::move(done_);
        done_ = nullptr;
        done(false);
    }
    UIPopup::OnDestroy();
}

// The prompt looks for the screen of the scene loaded at the time it is asked.
void UIPopupPlatformSignIn::Prompt(std::function<void(bool)> done) {
    UIPopupPlatformSignIn* popup = World::Current().FindObjectOfType<UIPopupPlatformSignIn>(true);
    if (!popup) {
        Log::Warning("UIPopupPlatformSignIn: the scene has no platform sign-in screen");
        // Posted to the main thread, so the caller is not called back from inside its own request.
        World::Current().MainThread().Post([done] { done(false); });
        return;
    }
    popup->OpenFor(std::move(done));
}

void UIPopupPlatformSignIn::OpenFor(std::function<void(bool)> done) {
    if (done_) done_(false);  // an earlier request that was never answered gives up
    done_ = std::move(done);
    waiting_ = false;
    // Has to be read before HideLoading, or Finish would not know to bring the loading screen
    // back.
    loadingWasShowing_ = OutgameUI::IsLoadingShowing(world());
    OutgameUI::HideLoading(world());
    if (userNameField) userNameField->SetTextWithoutNotify("");
    if (passwordField) passwordField->SetTextWithoutNotify("");
    if (messageText) messageText->text = OutgameUI::Localized("UI.Platform.Hint");
    UIPopup::Open();
}

std::string UIPopupPlatformSignIn::MessageKeyOf(SocialService::SignInResult result) {
    using R = SocialService::SignInResult;
    switch (result) {
        case R::Ok: return "UI.Platform.Hint";
        case R::BadCredentials: return "UI.Platform.bad_credentials";
        case R::NameTaken: return "UI.Platform.user_name_taken";
        case R::BadUserName: return "UI.Platform.bad_user_name";
        case R::WeakPassword: return "UI.Platform.weak_password";
        case R::TooMany: return "UI.Platform.too_many";
        case R::Network: return "UI.Platform.network";
    }
    return "UI.Platform.network";
}

void UIPopupPlatformSignIn::OnSignInButton() { Submit(false); }
void UIPopupPlatformSignIn::OnCreateAccountButton() { Submit(true); }

// The fields are only tested for being empty and are not trimmed, so a single space is sent and
// left to the platform to judge.
void UIPopupPlatformSignIn::Submit(bool create) {
    SocialService* platform = Platform();
    if (waiting_ || !platform || !userNameField || !passwordField) return;
    const std::string name = userNameField->text();
    const std::string password = passwordField->text();
    if (name.empty() || password.empty()) {
        if (messageText) messageText->text = OutgameUI::Localized("UI.Platform.empty");
        return;
    }
    // Set before the platform is called: if it answers within the call, the callback's reset to
    // false must come last.
    waiting_ = true;
    OutgameUI::ShowLoading(world());
    auto answered = guard_([this](SocialService::SignInResult result) {
        waiting_ = false;
        OutgameUI::HideLoading(world());
        if (result == SocialService::SignInResult::Ok) {
            Finish(true);
            return;
        }
        // After a refusal the popup stays open with the user name kept, so only the password has
        // to be typed again.
        if (passwordField) passwordField->SetTextWithoutNotify("");
        if (messageText) messageText->text = OutgameUI::Localized(MessageKeyOf(result));
    });
    if (create)
        platform->CreateAccount(name, password, answered);
    else
        platform->SignIn(name, password, answered);
}

void UIPopupPlatformSignIn::Close() {
    if (waiting_) return;  // the answer closes it
    Finish(false);
}

// The callback comes last, when the popup is closed and the loading screen is back as OpenFor
// found it, so it may start another sign-in at once.
void UIPopupPlatformSignIn::Finish(bool signedIn) {
    if (passwordField) passwordField->SetTextWithoutNotify("");
    UIPopup::Close();
    if (loadingWasShowing_) OutgameUI::ShowLoading(world());
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(signedIn);
}

UIPopupPlatformSignIn* UIPopupPlatformSignIn::Build(World& world, GameObject* popupCanvasOverFade) {
    using W = UIWidgets;
    GameObject* frame = W::PopupFrame(world, "Popup Platform Sign In", popupCanvasOverFade, {700.0f, 480.0f},
                                      OutgameUI::Localized("UI.Platform.Title"), Colors::kWhite);
    auto* popup = frame->AddComponent<UIPopupPlatformSignIn>();
    W::CloseButton(world, frame, popup);
    popup->messageText = W::Label(world, frame, "Message", OutgameUI::Localized("UI.Platform.Hint"), 20, {640.0f, 70.0f}, {0.0f, 135.0f},
                                  TextAlignment::Center, UIPalette::kMuted);
    // One caption and one field per row, the caption and the placeholder from the same key. Rows
    // at 55 and -20 are 75 apart, which leaves 19 between fields 56 high.
    auto field = [&](const char* name, const char* captionKey, float y) {
        W::Label(world, frame, std::string(name) + " Caption", OutgameUI::Localized(captionKey), 22, {200.0f, 56.0f}, {-220.0f, y},
                 TextAlignment::Left, UIPalette::kMuted);
        GameObject* node = W::Node(world, name, frame, {400.0f, 56.0f}, {90.0f, y});
        node->AddComponent<Image>("", UIPalette::kPanelLight);
        auto* input = node->AddComponent<InputField>();
        input->placeholder = OutgameUI::Localized(captionKey);
        return input;
    };
    popup->userNameField = field("User Name Field", "UI.Platform.UserName", 55.0f);
    popup->userNameField->characterLimit = 32;
    popup->passwordField = field("Password Field", "UI.Platform.Password", -20.0f);
    popup->passwordField->isPassword = true;
    popup->passwordField->characterLimit = 128;
    popup->signInButton = W::MakeButton(world, frame, "Sign In Button", OutgameUI::Localized("UI.Platform.SignIn"), {280.0f, 64.0f},
                                        {-155.0f, -120.0f}, UIPalette::kAccept);
    popup->createAccountButton = W::MakeButton(world, frame, "Create Account Button", OutgameUI::Localized("UI.Platform.CreateAccount"),
                                               {280.0f, 64.0f}, {155.0f, -120.0f}, UIPalette::kBlue);
    popup->signInButton->onClick.Subscribe([popup] { popup->OnSignInButton(); });
    popup->createAccountButton->onClick.Subscribe([popup] { popup->OnCreateAccountButton(); });
    // Prompt is static and searches for the popup at each request, so the registration holds no
    // pointer to this one and does not depend on how long it lives.
    if (SocialService* platform = Platform()) platform->SetCredentialPrompt(&UIPopupPlatformSignIn::Prompt);
    return popup;
}
