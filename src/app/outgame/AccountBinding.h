#pragma once

class CallbackGuard;
class Component;

// Moves the player between sign-in methods: binds the guest account to the platform account
// (then signs in again with it) and signs out back to the choice of a method.
class AccountBinding {
public:
    static constexpr const char* kBindingFailedText = "Binding Failed! You are not logged in.";

    AccountBinding(Component& host, const CallbackGuard& guard);  // host shows the loading canvas

    // Signs in to the platform and links its account to the signed-in guest account; the outgame
    // scene then starts again with the platform sign-in.
    void BindAuthToExistingGuestAccount();
    // Ends the session on the backend, signs out of the platform account, and goes back to the
    // sign-in choice (the outgame scene again, without a stored sign-in method).
    void SignOut();

private:
    void LinkAccountWithCurrentAuthKey();
    void OnBindingPlatformSignInFailed();

    Component& host_;
    const CallbackGuard& guard_;
};
