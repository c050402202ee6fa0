#pragma once
#include <string>

class AfterSignInQueue;
class CallbackGuard;
class Component;
struct OutgamePopups;

// Once a season, after sign-in: last season's reward (or the note that the player took part) and
// then the new-season alert. A player who has never fought a rated battle hears nothing of seasons.
class SeasonNotice {
public:
    static constexpr const char* kSeasonAlertKeyPrefix = "is_alert_shwon_for_season_";
    static constexpr const char* kPlayedRatedKey = "has_played_multiplayer";  // a multiplayer battle was finished here

    // host shows the loading canvas; the new-season alert goes to the front of queue.
    SeasonNotice(Component& host, const CallbackGuard& guard, const OutgamePopups& popups, AfterSignInQueue& queue);

    // "is_alert_shwon_for_season_" followed by the season number.
    static std::string SeasonAlertKey(int eloVersion);
    // The season's notice has been settled on this machine.
    static bool IsSettled(int eloVersion);
    // Notes that a rated battle was fought here.
    static void NoteRatedBattle();
    // Asks the backend for last season's reward unless this season is settled.
    void CheckSeasonNotice();

private:
    void OnLastWeekReward(bool didReceive, int receiveCoin, int lastElo, int lastRank);

    Component& host_;
    const CallbackGuard& guard_;
    const OutgamePopups& popups_;
    AfterSignInQueue& queue_;
};
