#pragma once
#include <functional>
#include <string>

#include "platform/Component.h"

class GameObject;
class Image;
struct MultiplayLogModel;
class Text;

// The multiplayer status of the deployment: the countdown, the opponent's name and ready mark and,
// from Ready until the battle begins, a message telling how long the opponent's recorded
// deployment still runs (also when the deployment time ran out before the opponent's replay did).
class HudMatchStatus : public Component {
public:
    GameObject* timer = nullptr;
    Text* timerText = nullptr;
    Text* enmeyName = nullptr;
    GameObject* enemyReadyStatus = nullptr;
    Image* readyCheckMark = nullptr;
    GameObject* waitingPanel = nullptr;  // multiplayer: the opponent's deployment still runs
    Text* waitingText = nullptr;
    // Called when the battle begins while the player waits for the opponent.
    std::function<void()> onBattleBegins;

    void UpdateRemainTime(float value);
    void SetEnemyName();
    void TurnOnEnemyReadyCheckMark();
    // Ready was pressed (true) or the battle began (false); the countdown and, in battle, the
    // opponent's status are put away.
    void SetWaiting(bool value);
    bool IsWaitingForOpponent() const { return waitingForOpponent_; }
    // Seconds of deployment time until the opponent's recorded deployment has been replayed.
    float OpponentDeployRemaining() const;
    // The deployment time of a play log's last step (a placement or a removal); 0 for an empty log.
    static float DeploymentEnd(const MultiplayLogModel& log);
    // The countdown: the remaining seconds truncated toward zero.
    static std::string RemainTimeText(float value);

    void Start() override;
    void Update() override;

private:
    void UpdateOpponentWait();

    bool waitingForOpponent_ = false;
};
