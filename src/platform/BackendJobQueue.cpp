/*
 * Worker threads take jobs from a shared deque under one mutex and serve them outside it, so a
 * push does not wait for a request in progress. Stop swaps out the waiting jobs, joins the
 * workers, then answers what was left.
 */
#include "platform/BackendJobQueue.h"

#include <algorithm>

BackendJobQueue::BackendJobQueue(std::string stopReason) : stopReason_(std::move(stopReason)) {}

BackendJobQueue::~BackendJobQueue() { Stop(); }

void BackendJobQueue::Start(int workers, std::function<Serve()> makeServe) {
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this, makeServe] { Work(makeServe()); });
}

void BackendJobQueue::Push(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopping_) {
            jobs_.push_back(std::move(job));
            ready_.notify_one();
            return;
        }
    }
    // Answered after the lock is released, so a callback that pushes again does not deadlock.
    job.done(0, stopReason_);
}

void BackendJobQueue::Stop() {
    std::deque<Job> unsent;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        unsent.swap(jobs_);
    }
    ready_.notify_all();
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
    workers_.clear();
    for (Job& job : unsent) job.done(0, stopReason_);
}

void BackendJobQueue::Work(const Serve& serve) {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Woken with nothing waiting means stopping, so the worker ends.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        serve(job);
    }
}
