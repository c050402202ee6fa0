/*
 * Runs battle re-simulations on a bounded set of worker threads fed by one queue. Submit queues a
 * job and returns a shared future; Work takes jobs in order, runs them and fulfils their promises.
 * The queue, the idle count and the stop flag are shared under mutex_, which is released while a
 * battle runs.
 */
#include "server/ResimPool.h"

#include <algorithm>
#include <chrono>

#include "match/BattleResimulator.h"
#include "server/ServiceMetrics.h"

// With threads unset on an 8-core machine this gives 8 workers and 32 waiting jobs; if the core
// count is unknown (0), 1 and 4. The queue default needs threads_ initialised first.
ResimPool::ResimPool(Options options, ServiceMetrics* metrics)
    : threads_(options.threads > 0 ? options.threads : std::max(1, int(std::thread::hardware_concurrency()))),
      maxQueued_(options.maxQueued > 0 ? options.maxQueued : size_t(4 * threads_)),
      run_(options.run ? std::move(options.run) : Runner(&ResimPool::Run)),
      metrics_(metrics) {}

ResimPool::~ResimPool() {
    std::deque<Job> unstarted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        unstarted.swap(queue_);
    }
    ready_.notify_all();
    // Joined without the lock, because a waking worker must take mutex_ to see stopping_. A battle
    // already running is finished first.
    for (std::thread& t : workers_) t.join();
    // Waiters on jobs that never started get a failed outcome instead of a broken promise; their
    // then callbacks are not called.
    for (Job& job : unstarted) job.done.set_value({std::nullopt, "ResimPool: stopped before the battle ran", true, 0});
}

std::optional<std::shared_future<ResimOutcome>> ResimPool::Submit(BattleRecord record, std::optional<MultiplayLogModel> opponent,
                                                                  Then then) {
    std::shared_future<ResimOutcome> future;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only waiting jobs count towards the limit, not those being run.
        if (stopping_ || queue_.size() >= maxQueued_) return std::nullopt;
        queue_.push_back({std::move(record), std::move(opponent), std::move(then), {}});
        // The future is taken before the lock is released, since a worker may then move the job
        // away.
        future = queue_.back().done.get_future().share();
        if (idle_ == 0 && int(workers_.size()) < threads_) workers_.emplace_back([this] { Work(); });
    }
    ready_.notify_one();
    return future;
}

void ResimPool::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++idle_;
            ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            --idle_;
            // The destructor empties the queue as it sets stopping_, so no further job is started.
            if (queue_.empty()) return;  // stopping
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        ResimOutcome outcome = run_(job.record, job.opponent ? &*job.opponent : nullptr);
        if (metrics_ && !outcome.failed) metrics_->CountResimulation(outcome.micros);
        // The callback runs on this worker before the future becomes ready, so whoever waits on
        // the future finds its work done.
        if (job.then) job.then(outcome);
        job.done.set_value(std::move(outcome));
    }
}

ResimOutcome ResimPool::Run(const BattleRecord& record, const MultiplayLogModel* opponent) {
    ResimOutcome outcome;
    auto started = std::chrono::steady_clock::now();
    try {
        outcome.result = BattleResimulator::Run(record, opponent, &outcome.error);
    } catch (const std::exception& e) {
        outcome = {std::nullopt, std::string("ResimPool::Run: the re-simulation failed: ") + e.what(), true, 0};
    } catch (...) {
        outcome = {std::nullopt, "ResimPool::Run: the re-simulation failed", true, 0};
    }
    // Set after the handlers, so a failed run also reports its time.
    outcome.micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    return outcome;
}
