#pragma once
#include <cstddef>
#include <deque>
#include <functional>

#include "platform/Coroutine.h"

class Component;

// The popups that follow a sign-in, opened one at a time: each waits until nothing else is on
// the screen (no popup or alert, no wait for the backend), so that the one before has closed.
class AfterSignInQueue {
public:
    explicit AfterSignInQueue(Component& host);  // host runs the waits

    // Queues open after the ones waiting (first: before them); the first in turn opens now when
    // nothing else is on the screen.
    void Queue(std::function<void()> open, bool first = false);
    void Clear() { waiting_.clear(); }
    size_t Pending() const { return waiting_.size(); }

private:
    Coroutine OpenInTurn();
    bool ReadyForNext() const;

    Component& host_;
    std::deque<std::function<void()>> waiting_;
    bool running_ = false;
};
