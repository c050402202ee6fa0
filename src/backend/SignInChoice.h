#pragma once

// How the player chose to sign in. The player's options implement it; the backend asks the one
// in the world at each sign-in (none: as the guest of this device).
class SignInChoice {
public:
    virtual ~SignInChoice() = default;
    // True: with the platform account; false: as the guest of this device.
    virtual bool SignsInWithPlatformAccount() = 0;
};
