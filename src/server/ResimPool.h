#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/MultiplayLogModel.h"
#include "match/BattleRecord.h"
#include "match/HeadlessBattle.h"

struct ServiceMetrics;

// What one re-simulation gave.
struct ResimOutcome {
    std::optional<HeadlessBattleResult> result;  // empty: see error
    std::string error;                           // why there is no result: the record describes no battle, or (failed) the sim broke
    bool failed = false;                         // true: an internal failure, not the record's fault
    int64_t micros = 0;                          // time spent inside the re-simulation
};

// Re-simulates reported battles on worker threads of its own, so that neither the request threads'
// number nor the storage writer decides how many battles run at once. At most `threads` battles run
// together; at most `maxQueued` more wait. Each battle is bounded by the sim itself (an undecided
// battle ends as a draw at the game's battle time limit). Safe to use from any thread.
class ResimPool {
public:
    using Runner = std::function<ResimOutcome(const BattleRecord&, const MultiplayLogModel*)>;
    struct Options {
        int threads = 0;       // 0: the machine's hardware concurrency
        size_t maxQueued = 0;  // 0: 4 per thread
        Runner run;            // what a worker does with a battle; empty: ResimPool::Run
    };

    ResimPool(Options options, ServiceMetrics* metrics);
    ~ResimPool();  // waits for running battles; queued ones end with an error
    ResimPool(const ResimPool&) = delete;
    ResimPool& operator=(const ResimPool&) = delete;

    // Runs on the worker once the battle was fought, before its future is ready.
    using Then = std::function<void(const ResimOutcome&)>;

    // Queues the battle of `record` against `opponent` (multiplayer) or the content (campaign).
    // Empty when the queue is full or the pool is stopping.
    std::optional<std::shared_future<ResimOutcome>> Submit(BattleRecord record, std::optional<MultiplayLogModel> opponent, Then then = {});

    int Threads() const { return threads_; }
    size_t MaxQueued() const { return maxQueued_; }

    // The battle itself, on the calling thread (the workers run this; the benchmark compares it).
    static ResimOutcome Run(const BattleRecord& record, const MultiplayLogModel* opponent);

private:
    struct Job {
        BattleRecord record;
        std::optional<MultiplayLogModel> opponent;
        Then then;
        std::promise<ResimOutcome> done;
    };
    void Work();

    int threads_;
    size_t maxQueued_;
    Runner run_;
    ServiceMetrics* metrics_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> queue_;
    std::vector<std::thread> workers_;  // started on demand, up to threads_
    int idle_ = 0;
    bool stopping_ = false;
};
