#pragma once
#include <functional>

#include "platform/Component.h"

class Button;
class GameObject;
class Text;

// The buttons that move the match on: Ready (start), back to the outgame, the extra cost a video
// pays, surrender during the battle, and the camera views. In multiplayer, Ready waits for the
// opponent and retries the start until the battle begins, Give up asks first, since it counts as
// a loss of a rated battle, and so does leaving the deployment, since the match stays open and
// counts as lost if it is not fought within a while.
class HudMatchButtons : public Component {
public:
    static constexpr float kStartRetrySeconds = 0.5f;  // multiplayer start attempts
    static constexpr const char* kGiveUpRatedKey = "UI.Message.give_up_rated";
    static constexpr const char* kLeaveRatedKey = "UI.Message.leave_rated";

    Button* startButton = nullptr;
    Button* bonusCostButton = nullptr;
    Button* backButton = nullptr;
    Button* surrenderButton = nullptr;
    GameObject* cameraView = nullptr;
    Text* exitText = nullptr;
    Text* readyText = nullptr;
    Text* surrenderText = nullptr;
    // The layouts these buttons lead to: waiting for the opponent, the battle.
    std::function<void()> onWaiting;
    std::function<void()> onBattle;

    void OnStartButtonClick();
    void OnBonusButtonClick();
    void OnBackButtonClick();
    void OnSurrenderButtonClick();
    void OnCameraViewButtonClick(int idx);
    void InAtiveBonusButton();
    // The deployment's buttons put away (start, back, bonus); in battle (true) surrender and the
    // camera views shown.
    void PutAway(bool battle);

private:
    Coroutine StartRetry();
    void ShowBattle();
    // A running battle that may be given up: not yet ended, its result not being reported.
    bool MayGiveUp();
    // A rated battle (multiplayer, not one watched again).
    bool IsRated();
    // Asks `questionKey` with `acceptKey` and Cancel; `accepted` runs on accept only.
    void AskFirst(const char* questionKey, const char* acceptKey, std::function<void()> accepted);

    bool startRetrying_ = false;
    bool asking_ = false;  // a question is open: another press asks nothing more
};
