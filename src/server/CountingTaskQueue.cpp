/*
 * Counts the tasks of a thread pool from the moment they are queued until they end.
 */
#include "server/CountingTaskQueue.h"

CountingTaskQueue::CountingTaskQueue(size_t threads, std::atomic<int64_t>& open)
    : pool_(std::make_unique<httplib::ThreadPool>(threads)), open_(open) {}

void CountingTaskQueue::enqueue(std::function<void()> fn) {
    open_.fetch_add(1, std::memory_order_relaxed);
    pool_->enqueue([this, fn = std::move(fn)] {
        // The destructor lowers the count, so a task left by an exception is counted out too.
        struct Closed {
            std::atomic<int64_t>& open;
            ~Closed() { open.fetch_sub(1, std::memory_order_relaxed); }
        } closed{open_};
        fn();
    });
}

void CountingTaskQueue::shutdown() { pool_->shutdown(); }
