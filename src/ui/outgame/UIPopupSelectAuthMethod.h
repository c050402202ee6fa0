#pragma once
#include "ui/UIPopup.h"

class Button;
class GameObject;
class World;

// Asks a new player how to sign in: through the platform game services or as a guest. Either
// choice is stored and reloads the outgame scene, whose sign-in then uses it. It opens while the
// screen is still covered, so it lives on the "Popup Canvas Over Fade".
class UIPopupSelectAuthMethod : public UIPopup {
public:
    Button* socialLoginButtonGoogle = nullptr;
    Button* socialLoginButtoniOS = nullptr;
    Button* guestLoginButton = nullptr;

    void Start() override;  // shows the platform button and the guest button
    void OnPlatformDefaultSocialButton();
    void OnGuestButton();

    static UIPopupSelectAuthMethod* Build(World& world, GameObject* popupCanvasOverFade);
};
