#pragma once
#include <functional>
#include <string>

#include "platform/SocialService.h"
#include "ui/UIPopup.h"
#include "ui/outgame/CallbackGuard.h"

class Button;
class GameObject;
class InputField;
class Text;
class World;

// The desktop platform's sign-in screen: a user name and a password, to sign in to the platform
// account (the same one on every computer) or to create one. It is the platform services'
// credential prompt (SocialService::SetCredentialPrompt, the screen of the scene loaded when it is
// asked); closing it gives up. It sits over the fade and hides the "Loading Canvas" while it waits for the player.
class UIPopupPlatformSignIn : public UIPopup {
public:
    InputField* userNameField = nullptr;
    InputField* passwordField = nullptr;
    Text* messageText = nullptr;
    Button* signInButton = nullptr;
    Button* createAccountButton = nullptr;

    void OnDestroy() override;  // a sign-in still asked for gives up

    // Opens for one sign-in; `done(signedIn)` runs once, when the player signed in or gave up.
    void OpenFor(std::function<void(bool)> done);
    void OnSignInButton();
    void OnCreateAccountButton();
    // Closing before a sign-in gives up.
    void Close() override;

    // The localisation key telling the player why a sign-in or creation was refused.
    static std::string MessageKeyOf(SocialService::SignInResult result);

    static UIPopupPlatformSignIn* Build(World& world, GameObject* popupCanvasOverFade);

private:
    static void Prompt(std::function<void(bool)> done);
    void Submit(bool create);
    void Finish(bool signedIn);

    CallbackGuard guard_;
    std::function<void(bool)> done_;
    bool loadingWasShowing_ = false;
    bool waiting_ = false;
};
