#pragma once

class CallbackGuard;
class Component;
struct OutgamePopups;

// The rewarded videos of the outgame: one watched to the end opens the nickname change or gives
// the free coins; a video that is not available or not finished says that no video is available.
class RewardedVideo {
public:
    RewardedVideo(Component& host, const CallbackGuard& guard, const OutgamePopups& popups);  // host shows the loading canvas

    void ShowNickNameChangeAds();
    void ShowFreeCoinAds();
    // Collects the free coins from the backend and, once their alert is accepted, re-reads the inventory.
    void ReceiveFreeCoin();

private:
    void ShowRewardedVideo(const char* eventType, void (RewardedVideo::*onWatched)());
    void OpenNicknamePopup();
    void OnFreeCoinAlertAccepted();

    Component& host_;
    const CallbackGuard& guard_;
    const OutgamePopups& popups_;
};
