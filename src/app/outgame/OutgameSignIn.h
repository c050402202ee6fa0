#pragma once
#include <functional>
#include <string>

#include "platform/Coroutine.h"

class CallbackGuard;
class Component;
struct OutgamePopups;

// Signs the player in by the stored sign-in method: the platform account (waiting a while for a
// platform sign-in still under way, then back to the choice of a method), the device as a guest,
// or, with none stored, the popup that chooses one. The backend sign-in follows with the key the
// method gives. A failed sign-in can only be answered by quitting.
class OutgameSignIn {
public:
    static constexpr float kPlatformSignInWaitSeconds = 10.0f;  // game time the platform sign-in may still complete

    // host runs the waits and shows the loading canvas; onSignedIn runs once the backend has
    // signed the player in.
    OutgameSignIn(Component& host, const CallbackGuard& guard, const OutgamePopups& popups, std::function<void()> onSignedIn);

    void RetrieveAuthKey();
    // The alert of reason's text whose only answer is quitting ("below_min_version" opens the
    // store page first).
    void OnLogInFailure(const std::string& reason);

private:
    void OnRetrieveAuthkey();
    void OnFailedRetrieveAuthkey();
    Coroutine RetryRetriveAuthKey();
    void LogIn();

    Component& host_;
    const CallbackGuard& guard_;
    const OutgamePopups& popups_;
    std::function<void()> onSignedIn_;
};
