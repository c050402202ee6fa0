#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Coroutine.h"

class Component;
class CoroutineScheduler;

struct CoroutineEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    Coroutine::Handle root;
    std::coroutine_handle<> resumePoint;  // innermost suspended coroutine
    CoroutineWait wait;
    uint64_t suspendedFrame = 0;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
    CoroutineScheduler* scheduler = nullptr;  // the one that runs it
    size_t slot = 0;                          // its index in the scheduler's lists
};

// Runs every started coroutine of a world. Re-entrant: a coroutine's step may start others,
// which run their first step at once inside that call.
class CoroutineScheduler {
public:
    ~CoroutineScheduler();

    uint64_t Start(Component* owner, Coroutine coroutine);
    void Stop(uint64_t id);
    void StopAllOf(const Component* owner);  // costs the owner's coroutines, not every coroutine
    size_t Count() const;

    // Resumes every coroutine whose wait is over; called once per frame after the updates.
    void Tick(uint64_t frame, double gameTime, double realTime);

private:
    friend void coroutine_detail::Suspend(std::coroutine_handle<> h, CoroutineWait wait);
    void Resume(CoroutineEntry& entry);
    void Finish(CoroutineEntry& entry);
    void Compact();
    CoroutineEntry* Find(uint64_t id) const;   // by binary search: null when gone
    void Waited(const CoroutineEntry& entry);  // copies its wait into due_

    // What Tick reads to tell whether an entry's wait is over, kept beside the list of entries:
    // the many that keep waiting from one frame to the next are passed over without being
    // fetched from memory. due_[i] mirrors entries_[i]'s wait and suspendedFrame.
    struct Due {
        double until = 0;
        uint64_t suspendedFrame = 0;
        CoroutineWait::Kind kind = CoroutineWait::Kind::NextFrame;
    };
    std::vector<Due> due_;

    // In the order started, which is the order of their ids (compaction keeps the order).
    std::vector<std::unique_ptr<CoroutineEntry>> entries_;
    // Each owner's unfinished and not yet compacted entries, in the order they were started.
    std::unordered_map<const Component*, std::vector<CoroutineEntry*>> byOwner_;
    uint64_t nextId_ = 1;
    uint64_t currentFrame_ = 0;
    int depth_ = 0;
};
