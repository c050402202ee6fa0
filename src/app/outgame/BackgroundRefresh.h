#pragma once

class CallbackGuard;
class Component;
class OutgameSignIn;

// Re-reads the player's data after the application comes back from the background: title data,
// inventory and rank one after the other, then redraws the pages. A failure is answered as a
// failed sign-in.
class BackgroundRefresh {
public:
    BackgroundRefresh(Component& host, const CallbackGuard& guard, OutgameSignIn& signIn);  // host shows the loading canvas

    void RefreshForApplicationRefocused();

private:
    void RefreshInventoryAfterRefocus();
    void RefreshRankAfterRefocus();

    Component& host_;
    const CallbackGuard& guard_;
    OutgameSignIn& signIn_;
};
