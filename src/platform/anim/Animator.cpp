/*
 * Turns named parameters into a playing clip, runs its clock, raises its events and poses the
 * parts. The setters only store values; Update acts on them, testing death first, then attack,
 * then walking or idling, and switches clips through Play. Part records each part's pose at its
 * first lookup, and that record is what Play restores and ApplyPose offsets from.
 */
#include "platform/anim/Animator.h"

#include "platform/GameObject.h"
#include "platform/World.h"

void Animator::SetBool(const std::string& name, bool value) {
    if (name == "Moving")
        moving_ = value;
    else if (name == "LeftAttack")
        leftAttack_ = value;
    else
        bools_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
    if (name == "Moving") return moving_;
    if (name == "LeftAttack") return leftAttack_;
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// Update clears "Attack" and "Death" when it acts on them; other names keep their value until it
// is set again.
void Animator::SetTriggerValue(const std::string& name, bool value) {
    if (name == "Attack")
        attackTrigger_ = value;
    else if (name == "Death")
        deathTrigger_ = value;
    else
        triggers_[name] = value;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    if (name == "Attack") return attackTrigger_;
    if (name == "Death") return deathTrigger_;
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

void Animator::Play(const std::string& clip) {
    // Parts return to their authored pose; the new clip moves only what it animates.
    for (auto& [name, bind] : parts_)
        if (bind.transform) {
            bind.transform->localRotation = bind.baseRotation;
            bind.transform->localPosition = bind.basePosition;
        }
    currentClip_ = clip;
    currentKind_ = KindOf(clip);
    // The set may be unchanged while the name is new, so PlayingClip must be told to look again.
    playingDirty_ = true;
    clipTime_ = 0;
}

void Animator::Update() {
    // dead_ is never cleared here, so from now on neither attacks nor locomotion can replace the
    // Death clip.
    if (!dead_ && deathTrigger_) {
        deathTrigger_ = false;
        dead_ = true;
        Play("Death");
    }
    if (!dead_ && attackTrigger_) {
        attackTrigger_ = false;
        bool left = leftAttack_ && animationSet && animationSet->Clip("AttackLeft");
        Play(left ? "AttackLeft" : "Attack");
    }
    // Read after the triggers, so an attack begun in this frame already blocks locomotion.
    const bool attacking = currentKind_ == ClipKind::Attack || currentKind_ == ClipKind::AttackLeft;
    if (!dead_ && !attacking) {
        const ClipKind locomotion = moving_ ? ClipKind::Walk : ClipKind::Idle;
        // Play rewinds the clock, so calling it without a change of kind would hold Walk at its
        // first frame.
        if (currentKind_ != locomotion) Play(moving_ ? "Walk" : "Idle");
    }
    const AnimationClip* clip = PlayingClip();
    if (!clip) return;

    float from = clipTime_;
    float to = clipTime_ + world().DeltaTime() * speed;
    if (clip->loop) {
        // RaiseEvents needs the unwrapped end time to see the wrap. With length 1.0, from 0.9 and
        // to 1.2 it covers 0.9 to 1.0 and then 0 to 0.2, and the clock ends at 0.2.
        RaiseEvents(*clip, from, to);
        while (to >= clip->length) to -= clip->length;
        clipTime_ = to;
    } else {
        RaiseEvents(*clip, from, to);
        // The clock stops at the length, which holds the last pose of Death and lets RaiseEvents
        // recognise a finished clip.
        clipTime_ = std::min(to, clip->length);
        if (attacking && to >= clip->length) Play(moving_ ? "Walk" : "Idle");
    }
    // Poses only matter to a renderer; headless runs keep the clock and the events.
    if (!world().drawsFrames) return;
    // Looked up again because the end of an attack may just have switched clips.
    if (const AnimationClip* now = PlayingClip()) ApplyPose(*now, clipTime_);
}

const AnimationClip* Animator::PlayingClip() {
    if (playingDirty_ || playingSet_ != animationSet) {
        playingSet_ = animationSet;
        playingClip_ = animationSet ? animationSet->Clip(currentClip_) : nullptr;
        playingDirty_ = false;
    }
    return playingClip_;
}

Animator::ClipKind Animator::KindOf(const std::string& clip) {
    if (clip == "Idle") return ClipKind::Idle;
    if (clip == "Walk") return ClipKind::Walk;
    if (clip == "Attack") return ClipKind::Attack;
    if (clip == "AttackLeft") return ClipKind::AttackLeft;
    if (clip == "Death") return ClipKind::Death;
    return ClipKind::Other;
}

void Animator::RaiseEvents(const AnimationClip& clip, float from, float to) {
    if (clip.events.empty() || !onEvent.HasListeners()) return;
    // Events whose time lies in [from, to); a looping clip wraps around its end.
    auto fire = [&](float a, float b) {
        for (const auto& e : clip.events)
            if (e.time >= a && e.time < b) onEvent.Invoke(e.name);
    };
    if (!clip.loop) {
        if (from >= clip.length) return;
        // The range excludes its end, so the last step reaches slightly past the length; otherwise
        // an event at exactly 1.0 in a clip of length 1.0 would be skipped.
        fire(from, to >= clip.length ? clip.length + 1e-4f : to);
        return;
    }
    float a = from, b = to;
    while (b >= clip.length) {
        fire(a, clip.length);
        a = 0;
        b -= clip.length;
    }
    fire(a, b);
}

Transform* Animator::Part(const std::string& name) {
    auto it = parts_.find(name);
    if (it != parts_.end()) return it->second.transform;
    Transform* t = transform().Find(name);
    // A missing part is stored as null too, so the search is not repeated and a part added later
    // under that name is not picked up.
    parts_[name] = {t, t ? t->localRotation : glm::quat(1, 0, 0, 0), t ? t->localPosition : glm::vec3(0)};
    return t;
}

void Animator::BindClip(const AnimationClip* clip) {
    boundClip_ = clip;
    trackBindings_.clear();
    for (const auto& track : clip->tracks) {
        Part(track.part);
        // Map entries keep their address when others are inserted, so these pointers stay valid as
        // parts_ grows.
        trackBindings_.push_back(&parts_[track.part]);
    }
}

void Animator::ApplyPose(const AnimationClip& clip, float t) {
    if (boundClip_ != &clip) BindClip(&clip);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const auto& track = clip.tracks[i];
        const PartBinding& bind = *trackBindings_[i];
        Transform* part = bind.transform;
        if (!part) continue;
        // Computed from the recorded pose, not the current one, so offsets don't accumulate over
        // frames.
        if (!track.rotationKeys.empty())
            part->localRotation = bind.baseRotation * EulerToQuat(AnimationClip::Sample(track.rotationKeys, t));
        if (!track.positionKeys.empty()) part->localPosition = bind.basePosition + AnimationClip::Sample(track.positionKeys, t);
    }
}
