#pragma once
#include <cstdint>

#include "match/CharacterListModel.h"
#include "platform/Component.h"

class CharacterState;
class CharacterStat;
class CharacterWeapon;
class NavAgent;
class PhaseController;

// Makes one unit fight on its own during the battle: chooses whom to attack or walk to, keeps
// the navigation agent moving or stopped, turns the body, triggers attacks and ends the battle
// when it finds nobody left to fight.
class CharacterAI : public Component {
private:
    // The links each frame's Update follows, first: they share the object's first cache lines,
    // which the frame loop fetches ahead of the call.
    CharacterState* state_ = nullptr;
    CharacterStat* stat_ = nullptr;
    CharacterWeapon* weapon_ = nullptr;
    NavAgent* agent_ = nullptr;
    CharacterListModel* roster_ = nullptr;
    PhaseController* phase_ = nullptr;

public:
    static constexpr float kMinStepInterval = 0.2f;  // seconds between AI steps, uniform in this range
    static constexpr float kMaxStepInterval = 0.25f;
    static constexpr float kChargeRetargetDistance = 5.0f;
    static constexpr float kReplanTime = 1.0f;  // seconds of walking before choosing again
    static constexpr float kTurnRate = 10.0f;
    static constexpr float kMinTurnVelocity = 0.1f;

    CharacterList enemyList;
    CharacterList allyList;
    CharacterState* currentAttakTarget = nullptr;
    CharacterState* currentMovingTarget = nullptr;
    float movingTime = 0;
    bool isAILogicInitedEver = false;

    // Searches over enemyList, skipping this unit, down units and healers of this unit's team.
    CharacterState* FindEnemyCharacterInRange() const;
    CharacterState* FindNearestEnemyCharacter() const;
    CharacterState* FindFarestEnemyCharacter() const;
    bool TryToChooseMoveOrAttackTarget();
    void TryToChooseAttackTarget();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Coroutine AILoop();
    // One step of the loop; returns whether the unit is now IDLE (the next step then runs at once).
    bool Step();
    bool IsBattle() const;
    bool Skips(const CharacterState* unit) const;
    void StopAgent();
    void Rotate();

    // atan2(y, x) of the last arguments, compared bit for bit: a unit that keeps its facing or
    // the direction it turns to reuses the angle instead of computing it each frame.
    struct Atan2Memo {
        uint32_t y = 0, x = 0;
        float angle = 0;
        bool valid = false;
        float Of(float y, float x);
    };
    Atan2Memo facingAngle_;  // of the body's rotation
    Atan2Memo wantedAngle_;  // of the direction to look
};
