/*
 * Collects work under a lock and runs it in batches on the thread that calls Drain.
 */
#include "platform/MainThreadQueue.h"

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping frees the lock before work runs, so work may Post; that waits for the next
        // Drain.
        batch.swap(queue_);
    }
    for (auto& work : batch)
        if (work) work();
    return batch.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}
