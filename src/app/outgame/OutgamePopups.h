#pragma once

class UIPopupDailyReward;
class UIPopupFlagSelect;
class UIPopupNews;
class UIPopupNickname;
class UIPopupSelectAuthMethod;
class UIPopupUnitDetailInfo;
class UIPopupWeeklyReward;

// The popups of the outgame scene that its flows open, set by the scene's builder. A flow whose
// popup the scene lacks logs that and goes on.
struct OutgamePopups {
    UIPopupSelectAuthMethod* authMethodSelect = nullptr;
    UIPopupNickname* nickname = nullptr;
    UIPopupFlagSelect* flagSelect = nullptr;
    UIPopupWeeklyReward* weeklyReward = nullptr;
    UIPopupNews* news = nullptr;
    UIPopupDailyReward* dailyReward = nullptr;
    UIPopupUnitDetailInfo* unitDetailInfo = nullptr;

    // Each opens its popup; one the scene lacks is logged as a warning.
    void OpenAuthMethodSelect() const;
    void OpenNickname() const;
    void OpenFlagSelect() const;
    void OpenDailyReward() const;
    void OpenNews() const;
};
