#pragma once
#include <functional>

#include "backend/BackendCall.h"

class PlayerProfile;

// The player's standing on the backend: tier, rating and the season's reset ("rankOfPlayer"),
// last season's reward, and the leaderboard with the player's own position.
class PlayerRating {
public:
    using Action = std::function<void()>;

    PlayerRating(BackendCall::ClientSource backend, PlayerProfile& player);

    void GetRank(Action onSuccess, Action onFailure);
    void GetLastWeekReward(std::function<void(bool didReceive, int receiveCoin, int lastElo, int lastRank)> onSuccess, Action onFailure);
    // The ten best, then the player's own position. A row without a name is listed under
    // PlayerProfile::kNamelessPlayer; a named row repeating a name already listed is left out.
    void GetLeaderBoardData(Action onSuccess, Action onFailure);

private:
    BackendCall::ClientSource backend_;
    PlayerProfile& player_;
};
