#pragma once
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/anim/AnimationClip.h"

class Transform;

// Animation state machine driven by named parameters. The graph is the same for every unit:
// a "Death" trigger plays Death and stays there; an "Attack" trigger plays Attack (AttackLeft
// while "LeftAttack" is true and the set has one) once; otherwise "Moving" chooses Walk or Idle.
// Clips move the parts (descendants) of this object and raise their events through onEvent.
class Animator : public Component {
public:
    std::shared_ptr<const AnimationSet> animationSet;
    float speed = 1.0f;
    Event<const std::string&> onEvent;

    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { SetTriggerValue(name, true); }
    void ResetTrigger(const std::string& name) { SetTriggerValue(name, false); }
    bool IsTriggerSet(const std::string& name) const;

    const std::string& CurrentClip() const { return currentClip_; }
    float CurrentClipTime() const { return clipTime_; }

    void Update() override;

private:
    void SetTriggerValue(const std::string& name, bool value);
    void Play(const std::string& clip);
    void RaiseEvents(const AnimationClip& clip, float from, float to);
    void ApplyPose(const AnimationClip& clip, float t);
    Transform* Part(const std::string& name);
    void BindClip(const AnimationClip* clip);
    const AnimationClip* PlayingClip();  // the clip of currentClip_ in animationSet, or null

    // The clips the graph itself plays, told apart without comparing names each frame.
    enum class ClipKind : uint8_t { Idle, Walk, Attack, AttackLeft, Death, Other };
    static ClipKind KindOf(const std::string& clip);

    std::map<std::string, int> ints_;
    std::map<std::string, bool> bools_;  // parameters the graph does not read
    std::map<std::string, bool> triggers_;
    // The parameters the graph reads every frame.
    bool moving_ = false, leftAttack_ = false, attackTrigger_ = false, deathTrigger_ = false;
    std::string currentClip_ = "Idle";
    ClipKind currentKind_ = ClipKind::Idle;  // of currentClip_
    // currentClip_ looked up in playingSet_ (held, so that it is the set animationSet still
    // names when the pointers compare equal); looked up again after Play or a new set.
    std::shared_ptr<const AnimationSet> playingSet_;
    const AnimationClip* playingClip_ = nullptr;
    bool playingDirty_ = true;
    float clipTime_ = 0;
    bool dead_ = false;
    struct PartBinding {
        Transform* transform;
        glm::quat baseRotation;
        glm::vec3 basePosition;
    };
    std::map<std::string, PartBinding> parts_;
    const AnimationClip* boundClip_ = nullptr;
    std::vector<PartBinding*> trackBindings_;  // one per track of boundClip_
};
