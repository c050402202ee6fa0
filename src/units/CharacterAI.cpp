/*
 * Runs one unit's fight as a state machine whose state lives in CharacterState. Update turns the
 * body each frame and, in battle, starts AILoop, which repeats Step with short random waits until
 * the battle ends or the unit is down. An IDLE step searches enemyList and picks a target to
 * attack or walk to; the ATTACKING and MOVING steps act on it and return to IDLE when it is lost.
 * Healers use the same searches with the two lists exchanged.
 */
#include "units/CharacterAI.h"

#include <bit>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "match/PhaseController.h"
#include "match/RosterSpatialIndex.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/nav/NavAgent.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/CharacterWeapon.h"

using StateType = CharacterStateType;

void CharacterAI::Awake() {
    state_ = gameObject()->GetComponent<CharacterState>();
    stat_ = gameObject()->GetComponent<CharacterStat>();
    weapon_ = gameObject()->GetComponent<CharacterWeapon>();
    agent_ = gameObject()->GetComponent<NavAgent>();
    roster_ = world().Instance<CharacterListModel>();
    phase_ = world().Instance<PhaseController>();
}

void CharacterAI::Start() {
    if (agent_) {
        // Rotate turns the body itself; the agent turning it as well would compete with that.
        agent_->updateRotation = false;
        if (stat_) agent_->speed = stat_->Speed();
    }
}

bool CharacterAI::IsBattle() const { return phase_ && phase_->CurrentGamePhase == GamePhaseType::IN_BATTLE; }

void CharacterAI::Update() {
    if (!IsBattle() || !state_) return;
    Rotate();
    // AILoop sets the flag when it begins to run, which keeps later frames from starting a second
    // loop.
    if (!isAILogicInitedEver && roster_) {
        // For a healer enemyList holds its own team, so the searches below find units to heal.
        enemyList = state_->IsHealerCharacter() ? roster_->GetAllyList(state_->Team()) : roster_->GetEnemyList(state_->Team());
        allyList = state_->IsHealerCharacter() ? roster_->GetEnemyList(state_->Team()) : roster_->GetAllyList(state_->Team());
        StartCoroutine(AILoop());
    }
}

// ---------------------------------------------------------------- target searches

bool CharacterAI::Skips(const CharacterState* unit) const {
    // The healer clause matters when a healer searches its own team: healers do not pick each
    // other. Healers of the other team remain valid targets.
    return unit == state_ || unit->IsDown() || (unit->IsHealerCharacter() && unit->Team() == state_->Team());
}

// Takes the first match in the scan, not the nearest. The bound is strict, while Step drops a
// target only beyond the range: with range 5, a unit at exactly 5 is not newly picked but an
// existing target there is kept.
CharacterState* CharacterAI::FindEnemyCharacterInRange() const {
    if (!enemyList) return nullptr;
    const glm::vec3 own = transform().position();
    const float range = stat_->Range();
    if (const RosterSpatialIndex* index = roster_ ? roster_->SpatialIndexOf(enemyList) : nullptr)
        return index->FirstInRange(own, range, [this](const CharacterState* u) { return Skips(u); });
    for (CharacterState* unit : *enemyList)
        if (!Skips(unit) && glm::distance(own, unit->transform().position()) < range) return unit;
    return nullptr;
}

CharacterState* CharacterAI::FindNearestEnemyCharacter() const {
    if (!enemyList) return nullptr;
    const glm::vec3 own = transform().position();
    // When the roster has an index for this list it answers the query under the same skip rule;
    // otherwise the whole list is scanned.
    if (const RosterSpatialIndex* index = roster_ ? roster_->SpatialIndexOf(enemyList) : nullptr)
        return index->Nearest(own, [this](const CharacterState* u) { return Skips(u); });
    CharacterState* best = nullptr;
    float bestDistance = 0;
    for (CharacterState* unit : *enemyList) {
        if (Skips(unit)) continue;
        float d = glm::distance(own, unit->transform().position());
        // On equal distances the earlier unit in the list stays chosen.
        if (!best || d < bestDistance) {
            best = unit;
            bestDistance = d;
        }
    }
    return best;
}

CharacterState* CharacterAI::FindFarestEnemyCharacter() const {
    if (!enemyList) return nullptr;
    const glm::vec3 own = transform().position();
    CharacterState* best = nullptr;
    // The zero start value is not compared against, since the first eligible unit is taken while
    // best is null.
    float bestDistance = 0;
    for (CharacterState* unit : *enemyList) {
        if (Skips(unit)) continue;
        float d = glm::distance(own, unit->transform().position());
        if (!best || d > bestDistance) {
            best = unit;
            bestDistance = d;
        }
    }
    return best;
}

// ---------------------------------------------------------------- decisions

bool CharacterAI::TryToChooseMoveOrAttackTarget() {
    // Attacking has priority: walking is considered only when nobody is in range. A false result
    // means that no eligible unit is left in enemyList, and the state is then unchanged.
    if (CharacterState* inRange = FindEnemyCharacterInRange()) {
        currentAttakTarget = inRange;
        state_->SetCurrentCharacterState(StateType::ATTACKING);
        if (agent_ && agent_->isActiveAndEnabled()) agent_->isStopped = true;
        return true;
    }
    CharacterState* chosen = FindNearestEnemyCharacter();
    // A dash unit whose nearest target is closer than 5 heads for the farthest one instead. With
    // targets at 3 and 12, neither in attack range, it goes for the one at 12; with a single
    // target both searches agree.
    if (chosen && state_->IsDashCharacter() &&
        glm::distance(transform().position(), chosen->transform().position()) < kChargeRetargetDistance)
        chosen = FindFarestEnemyCharacter();
    if (!chosen) return false;
    currentMovingTarget = chosen;
    state_->SetCurrentCharacterState(StateType::MOVING);
    if (agent_ && agent_->isActiveAndEnabled()) {
        agent_->isStopped = false;
        // The destination is the target's position at this moment and does not follow it; a later
        // choice from IDLE sets a new one.
        agent_->SetDestination(chosen->transform().position());
    }
    return true;
}

void CharacterAI::TryToChooseAttackTarget() {
    // While walking, whoever comes into range is attacked, even if it is not currentMovingTarget.
    if (CharacterState* inRange = FindEnemyCharacterInRange()) {
        currentAttakTarget = inRange;
        state_->SetCurrentCharacterState(StateType::ATTACKING);
        // A dash unit's agent is not stopped here, as the charge is handed to the weapon.
        if (state_->IsDashCharacter()) {
            if (weapon_) weapon_->TryChargeAttack(inRange);
        } else if (agent_ && agent_->isActiveAndEnabled()) {
            agent_->isStopped = true;
        }
        return;
    }
    // The walk has ended with nobody in range, so IDLE makes the next step choose again.
    if (agent_ && agent_->isActiveAndEnabled() && agent_->remainingDistance() <= agent_->stoppingDistance) {
        state_->SetCurrentCharacterState(StateType::IDLE);
        agent_->isStopped = true;
    }
}

// ---------------------------------------------------------------- the loop

bool CharacterAI::Step() {
    switch (state_->CurrentCharacterState()) {
        case StateType::IDLE:
            movingTime = 0;
            if (!TryToChooseMoveOrAttackTarget()) {
                bool found = false;
                if (state_->IsHealerCharacter()) {
                    // A healer with nobody left to heal changes sides of its work: the lists are
                    // exchanged and the attack sign flips, so -8 becomes 8. The two must change
                    // together, or it would heal enemies or hurt allies. If it later runs out of
                    // targets again, the same lines switch it back.
                    std::swap(enemyList, allyList);
                    if (stat_) stat_->InvertDamage();
                    found = TryToChooseMoveOrAttackTarget();
                }
                // Reached when the unit found no target, for a healer in either list. Changing the
                // phase makes IsBattle false, which also stops the loops of other units that share
                // this controller.
                if (!found && phase_) phase_->CurrentGamePhase = GamePhaseType::FINISHED_BATTLE;
            }
            break;
        case StateType::ATTACKING:
            // The null test comes first because the other two conditions dereference the target.
            if (!currentAttakTarget || currentAttakTarget->IsDown() ||
                glm::distance(transform().position(), currentAttakTarget->transform().position()) > stat_->Range()) {
                state_->SetCurrentCharacterState(StateType::IDLE);
            } else if (weapon_) {
                weapon_->TryAttack(currentAttakTarget);
            }
            break;
        case StateType::MOVING:
            movingTime += world().DeltaTime();
            if (!currentMovingTarget || currentMovingTarget->IsDown() || movingTime >= kReplanTime)
                state_->SetCurrentCharacterState(StateType::IDLE);
            else
                TryToChooseAttackTarget();
            break;
        case StateType::DYING:
        case StateType::DEAD: break;
    }
    return state_->CurrentCharacterState() == StateType::IDLE;
}

Coroutine CharacterAI::AILoop() {
    isAILogicInitedEver = true;
    while (IsBattle() && !state_->IsDown()) {
        bool idle = Step();
        // Step may have ended the battle itself, so the condition is tested again before waiting.
        if (!IsBattle() || state_->IsDown()) break;
        // An IDLE result skips the wait so that the next target is chosen at once. This relies on
        // the IDLE step either leaving IDLE or ending the battle; otherwise the loop would spin
        // within one frame.
        if (!idle) co_await WaitForSeconds(Random::Range(kMinStepInterval, kMaxStepInterval));
    }
    // Only the active states are reset; DYING and DEAD must survive the end of the loop.
    StateType s = state_->CurrentCharacterState();
    if (s == StateType::ATTACKING || s == StateType::MOVING) state_->SetCurrentCharacterState(StateType::IDLE);
    StopAgent();
}

void CharacterAI::StopAgent() {
    if (agent_ && agent_->isActiveAndEnabled() && !agent_->isStopped) agent_->isStopped = true;
}

// ---------------------------------------------------------------- turning the body

void CharacterAI::Rotate() {
    // A normal attacker faces its target. Walking units and dash attackers face the way they move,
    // and keep their facing when the agent is missing or slower than kMinTurnVelocity.
    StateType s = state_->CurrentCharacterState();
    glm::vec3 look(0.0f);
    bool turn = false;
    if (s == StateType::ATTACKING && !state_->IsDashCharacter()) {
        if (currentAttakTarget) {
            look = currentAttakTarget->transform().position() - transform().position();
            turn = true;
        }
    } else if (s == StateType::MOVING || s == StateType::ATTACKING) {
        glm::vec3 v = agent_ ? agent_->velocity() : glm::vec3(0.0f);
        if (glm::length(v) >= kMinTurnVelocity) {
            look = v;
            turn = true;
        }
    }
    // A direction of almost no length has no usable angle.
    if (!turn || glm::length(look) < 1e-6f) return;
    // The share of the remaining turn made this frame: 0.02 s gives 0.2, while 0.2 s would give 2
    // and is capped at 1 so the body does not swing past its goal.
    const float factor = std::min(kTurnRate * world().DeltaTime(), 1.0f);
    const glm::quat current = transform().rotation();
    if (std::fabs(look.y) < 1e-4f && std::fabs(current.x) < 1e-6f && std::fabs(current.z) < 1e-6f) {
        // Level ground and an upright body: the spherical interpolation of two turns about the
        // vertical axis is the interpolation of their angles along the shorter way.
        const float have = 2.0f * facingAngle_.Of(current.y, current.w);
        // With x before z, facing +z is angle 0 and facing +x is a quarter turn, matching the
        // rotation about the vertical axis.
        const float want = wantedAngle_.Of(look.x, look.z);
        // Brings the difference into -pi..pi, the shorter way round. From 170 to -170 degrees the
        // raw difference is -340 and becomes 20; a factor of 0.2 then turns the body 4 degrees, to
        // 174.
        float delta = std::remainder(want - have, 6.28318530718f);
        if (std::fabs(delta) < 1e-5f) return;
        transform().SetRotation(glm::angleAxis(have + delta * factor, glm::vec3(0, 1, 0)));
        return;
    }
    const glm::quat desired = LookRotation(look, {0, 1, 0});
    // The absolute value is needed because a quaternion and its negation are the same rotation.
    if (std::fabs(glm::dot(current, desired)) > 0.999999f) return;  // already facing that way
    transform().SetRotation(glm::slerp(current, desired, factor));
}

float CharacterAI::Atan2Memo::Of(float yValue, float xValue) {
    // Comparing bits keeps 0 and -0 apart, for which atan2 can give pi and -pi. The valid flag is
    // needed because the initial zero bits would otherwise match a first call with zeros.
    const uint32_t yBits = std::bit_cast<uint32_t>(yValue), xBits = std::bit_cast<uint32_t>(xValue);
    if (!valid || yBits != y || xBits != x) {
        y = yBits;
        x = xBits;
        angle = std::atan2(yValue, xValue);
        valid = true;
    }
    return angle;
}
