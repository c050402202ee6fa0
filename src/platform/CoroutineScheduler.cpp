/*
 * Runs a world's coroutines, from their first step inside Start to their removal after a Tick.
 * Each step goes through Resume, which makes the entry the running one; an awaiter reached in that
 * step calls Suspend, which stores the handle and wait there and has Waited copy the wait into
 * due_. Tick later compares due_ with the frame and the clocks and resumes what is ready. Ended
 * entries stay listed until Compact, so indexes and pointers in use hold while steps are nested.
 */
#include "platform/CoroutineScheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/World.h"

namespace {
thread_local CoroutineEntry* runningEntry = nullptr;
}

void coroutine_detail::Suspend(std::coroutine_handle<> h, CoroutineWait wait) {
    assert(runningEntry && "a coroutine waits outside of the scheduler");
    runningEntry->resumePoint = h;
    runningEntry->wait = std::move(wait);
    if (World* world = World::CurrentOrNull()) runningEntry->suspendedFrame = world->FrameCount();
    runningEntry->scheduler->Waited(*runningEntry);
}

double coroutine_detail::GameTimeNow() {
    World* world = World::CurrentOrNull();
    return world ? world->Time() : 0.0;
}

double coroutine_detail::RealTimeNow() {
    World* world = World::CurrentOrNull();
    return world ? world->RealTime() : 0.0;
}

CoroutineScheduler::~CoroutineScheduler() {
    for (auto& entry : entries_)
        if (entry->root) entry->root.destroy();
}

uint64_t CoroutineScheduler::Start(Component* owner, Coroutine coroutine) {
    Coroutine::Handle handle = coroutine.Release();
    if (!handle) return 0;
    auto entry = std::make_unique<CoroutineEntry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->root = handle;
    entry->resumePoint = handle;
    entry->scheduler = this;
    entry->slot = entries_.size();
    CoroutineEntry& ref = *entry;
    entries_.push_back(std::move(entry));
    // The place in due_ must exist before Resume, because the first wait is written to it.
    due_.emplace_back();
    byOwner_[owner].push_back(&ref);
    Resume(ref);
    return ref.id;
}

void CoroutineScheduler::Resume(CoroutineEntry& entry) {
    // Steps nest when one coroutine starts another; restoring the outer entry lets its next wait
    // be recorded on itself.
    CoroutineEntry* previous = runningEntry;
    runningEntry = &entry;
    entry.running = true;
    ++depth_;
    entry.resumePoint.resume();
    --depth_;
    entry.running = false;
    runningEntry = previous;
    if (entry.root.done() || entry.cancelled) Finish(entry);
}

// A frame must not be destroyed while it executes, so a coroutine that stops itself is only marked
// here, and Resume calls again once the step has suspended.
void CoroutineScheduler::Finish(CoroutineEntry& entry) {
    if (entry.running) {
        entry.cancelled = true;  // destroyed when its step returns
        return;
    }
    if (entry.root) {
        entry.root.destroy();
        entry.root = {};
    }
    entry.finished = true;
}

CoroutineEntry* CoroutineScheduler::Find(uint64_t id) const {
    // The binary search needs ascending ids: Start appends growing ones and Compact keeps their
    // order.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const std::unique_ptr<CoroutineEntry>& e, uint64_t wanted) { return e->id < wanted; });
    return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

void CoroutineScheduler::Stop(uint64_t id) {
    CoroutineEntry* entry = Find(id);
    if (entry && !entry->finished) Finish(*entry);
}

void CoroutineScheduler::StopAllOf(const Component* owner) {
    auto found = byOwner_.find(owner);
    if (found == byOwner_.end()) return;
    // A copy: ending a coroutine may start another one of the same owner.
    const std::vector<CoroutineEntry*> owned = found->second;
    for (CoroutineEntry* entry : owned)
        if (!entry->finished) Finish(*entry);
}

size_t CoroutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& entry : entries_)
        if (!entry->finished && !entry->cancelled) ++n;
    return n;
}

void CoroutineScheduler::Waited(const CoroutineEntry& entry) {
    due_[entry.slot] = {entry.wait.until, entry.suspendedFrame, entry.wait.kind};
}

void CoroutineScheduler::Tick(uint64_t frame, double gameTime, double realTime) {
    currentFrame_ = frame;
    // Coroutines started by a step in this loop lie past count; their first step has already run.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // The wait first, from due_; the entry itself only for one whose time may have come.
        const Due due = due_[i];
        if (due.suspendedFrame >= frame) continue;  // waited during this frame: not before the next
        // A wait of 0.5 s begun at game time 2.0 has until 2.5; the 1e-9 absorbs rounding that
        // leaves the clock just short.
        if (due.kind == CoroutineWait::Kind::GameTime && !(gameTime >= due.until - 1e-9)) continue;
        if (due.kind == CoroutineWait::Kind::RealTime && !(realTime >= due.until - 1e-9)) continue;
        CoroutineEntry& entry = *entries_[i];
        if (entry.finished || entry.cancelled || entry.running) continue;
        if (due.kind == CoroutineWait::Kind::Until && !(entry.wait.condition && entry.wait.condition())) continue;
        Resume(entry);
    }
    if (depth_ == 0) Compact();
}

void CoroutineScheduler::Compact() {
    size_t kept = 0;
    for (auto& e : entries_) {
        if (!e->finished) {
            // kept never exceeds the old slot, so no unread wait is overwritten: when slot 1 of 0,
            // 1 and 2 has finished, entry 2 moves to slot 1.
            due_[kept] = due_[e->slot];
            e->slot = kept;
            entries_[kept++] = std::move(e);
            continue;
        }
        if (auto found = byOwner_.find(e->owner); found != byOwner_.end()) {
            auto& owned = found->second;
            owned.erase(std::remove(owned.begin(), owned.end(), e.get()), owned.end());
            if (owned.empty()) byOwner_.erase(found);
        }
    }
    entries_.resize(kept);
    due_.resize(kept);
}
