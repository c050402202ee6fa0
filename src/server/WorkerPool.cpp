#include "server/WorkerPool.h"

#include <chrono>

WorkerPool::WorkerPool(size_t threads) {
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Join(); }

bool WorkerPool::Post(std::function<void()> work) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (joining_) return false;
        queue_.push_back(std::move(work));
        queued_.store(queue_.size(), std::memory_order_release);
        // The threads waiting awake take as much work; a sleeping thread is woken for the rest.
        wake = queue_.size() > size_t(awake_);
    }
    if (wake) posted_.notify_one();
    return true;
}

void WorkerPool::Join() {
    std::lock_guard<std::mutex> joinLock(joinMutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        joining_ = true;
    }
    posted_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

bool WorkerPool::AwaitAwake() {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::microseconds(kAwakeMicros);
    for (int round = 0;; ++round) {
        if (queued_.load(std::memory_order_acquire) > 0) return true;
        if ((round & 15) == 15 && Clock::now() >= until) return false;
        std::this_thread::yield();  // a runnable thread of anything else gets the core first
    }
}

void WorkerPool::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (!queue_.empty()) {
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            queued_.store(queue_.size(), std::memory_order_release);
            lock.unlock();
            work();
            work = nullptr;  // what the work held goes before the thread waits again
            lock.lock();
            continue;
        }
        if (joining_) return;
        if (awake_ < kAwakeIdle) {
            ++awake_;
            lock.unlock();
            const bool arrived = AwaitAwake();
            lock.lock();
            --awake_;  // under the mutex: a Post sees either this thread awake or the need to wake one
            if (arrived) continue;
        }
        posted_.wait(lock, [&] { return !queue_.empty() || joining_; });
    }
}
