#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads running posted work in the order it was posted. A thread that runs out
// of work first stays awake for a short while (giving its core away to anything else that is
// runnable) and takes the next piece of work itself, without the wake-up of a sleeping thread;
// at most kAwakeIdle threads wait awake like that, the others sleep until work is posted. A
// steady stream of requests is so picked up in microseconds, and an idle pool sleeps.
class WorkerPool {
public:
    explicit WorkerPool(size_t threads);
    ~WorkerPool();  // Join()
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `work`; false once Join has begun (the work is dropped).
    bool Post(std::function<void()> work);
    // Runs what is queued to its end, then stops the threads. Safe more than once.
    void Join();

    static constexpr int kAwakeIdle = 2;
    static constexpr int kAwakeMicros = 200;  // how long an idle thread waits awake before it sleeps

private:
    void Work();
    // Waits awake for queued work; true when some arrived within kAwakeMicros.
    bool AwaitAwake();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    std::atomic<size_t> queued_{0};  // queue_.size(), read without the mutex by the threads awake
    int awake_ = 0;                  // idle threads waiting awake (under mutex_)
    bool joining_ = false;
    std::vector<std::thread> threads_;
    std::mutex joinMutex_;
};
