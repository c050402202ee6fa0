// The re-simulation pool: bounded threads and queue, and battles fought on its threads exactly as
// on the caller's.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "BattleRecords.h"
#include "server/ResimPool.h"
#include "server/ServiceMetrics.h"

using records::Unit;

namespace {

// A runner that holds every battle until released, and counts how many it holds at once.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex like the counters. Nothing sets it back to false, so a battle that starts
    // after Open() passes straight through.
    bool open = false;
    int running = 0, mostAtOnce = 0;

    // The returned function keeps a pointer to this Gate, so the Gate must outlive the pool that
    // calls it.
    ResimPool::Runner Runner() {
        return [this](const BattleRecord& record, const MultiplayLogModel*) {
            std::unique_lock<std::mutex> lock(mutex);
            // The count goes up before the comparison, so this battle is included: with one
            // already held, running becomes 2 and mostAtOnce 2.
            mostAtOnce = std::max(mostAtOnce, ++running);
            changed.notify_all();
            // Waiting releases the mutex, which lets other battles enter and be counted, and lets
            // Open() take the lock.
            changed.wait(lock, [&] { return open; });
            --running;
            ResimOutcome outcome;
            outcome.result = HeadlessBattleResult{};
            // The seed comes back as the frame count, so a test can tell which battle an outcome
            // belongs to.
            outcome.result->frames = uint64_t(record.seed);
            return outcome;
        };
    }
    // Waits for exactly n, so call it while the gate is closed: running can then only grow,
    // whereas after Open() it could pass n unseen.
    void WaitForRunning(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return running == n; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

BattleRecord Seeded(int64_t seed) {
    BattleRecord r;
    r.seed = seed;
    return r;
}

}  // namespace

TEST(ResimPool, RunsAtMostItsThreadsAndTurnsAwayWhatTheQueueCannotHold) {
    Gate gate;
    ServiceMetrics metrics;
    std::vector<std::shared_future<ResimOutcome>> accepted;
    {
        ResimPool pool({2, 2, gate.Runner()}, &metrics);
        for (int64_t i = 0; i < 2; ++i) accepted.push_back(*pool.Submit(Seeded(i), std::nullopt));
        // Both battles must have left the queue for a thread first; one still waiting there would
        // take a place that battles 2 and 3 need.
        gate.WaitForRunning(2);
        for (int64_t i = 2; i < 4; ++i) {
            auto queued = pool.Submit(Seeded(i), std::nullopt);
            ASSERT_TRUE(queued) << "battle " << i;
            accepted.push_back(std::move(*queued));
        }
        EXPECT_FALSE(pool.Submit(Seeded(4), std::nullopt));  // two running, two waiting: full
        // Must come before the get() calls, which would otherwise wait forever on battles held at
        // the gate.
        gate.Open();
        for (size_t i = 0; i < accepted.size(); ++i) EXPECT_EQ(accepted[i].get().result->frames, i);
        auto again = pool.Submit(Seeded(5), std::nullopt);  // room again
        ASSERT_TRUE(again);
        EXPECT_EQ(again->get().result->frames, 5u);
    }
    EXPECT_EQ(gate.mostAtOnce, 2);
    // Seeds 0 to 3 and 5 ran; the refused seed 4 is not counted.
    EXPECT_EQ(metrics.resimulations.load(), 5);
}

// Battles on several pool threads at once agree with the same battles fought one after another on
// this thread: nothing of one battle leaks into another.
TEST(ResimPool, BattlesFoughtSideBySideGiveTheirOwnResults) {
    std::vector<BattleRecord> battles;
    const std::vector<DeployModel> armies[] = {
        {Unit("CharacterHumanFootMan", 3, 8), Unit("CharacterHumanFootMan", 5, 8)},
        {Unit("CharacterHumanCavalry", 4, 8), Unit("CharacterElfArcher", 5, 5)},
        {Unit("CharacterHumanPeasant", 5, 8)},
    };
    for (int i = 0; i < 6; ++i) {
        BattleRecord r;
        r.seed = 1000 + i;
        r.map = 1;
        r.battleType = BattleType::CAMPAIGN;
        r.campaignType = 1;
        r.campaignIdx = 0;
        // Battles 0 and 3 share an army but differ in seed, 1000 against 1003.
        r.deploymentList = armies[i % 3];
        battles.push_back(r);
    }
    std::vector<ResimOutcome> alone;
    for (const BattleRecord& r : battles) alone.push_back(ResimPool::Run(r, nullptr));
    ServiceMetrics metrics;
    // A queue of 16 holds all six battles even if no thread has taken one yet, so each Submit
    // result below can be dereferenced unchecked.
    ResimPool pool({3, 16, {}}, &metrics);
    std::vector<std::shared_future<ResimOutcome>> together;
    for (const BattleRecord& r : battles) together.push_back(*pool.Submit(r, std::nullopt));
    for (size_t i = 0; i < battles.size(); ++i) {
        ResimOutcome side = together[i].get();
        ASSERT_TRUE(alone[i].result) << alone[i].error;
        ASSERT_TRUE(side.result) << side.error;
        EXPECT_EQ(side.result->result, alone[i].result->result) << "battle " << i;
        EXPECT_EQ(side.result->frames, alone[i].result->frames) << "battle " << i;
        EXPECT_EQ(side.result->positionsHash, alone[i].result->positionsHash) << "battle " << i;
    }
    // Six, not twelve: the runs on this thread were not given these metrics.
    EXPECT_EQ(metrics.resimulations.load(), int64_t(battles.size()));
    EXPECT_GT(metrics.resimulationMicros.load(), 0);
}
