#pragma once
#include <functional>
#include <mutex>
#include <vector>

// Work handed from background threads to the main thread; drained at the start of each frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs everything posted so far, in posting order; returns how many ran.
    size_t Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};
