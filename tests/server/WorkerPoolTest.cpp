// The HTTP front's worker pool: everything posted runs once, work that blocks never holds up work
// posted after it while other threads are free, and Join finishes what is queued.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "server/WorkerPool.h"

TEST(WorkerPool, RunsEveryPostOnceFromManyThreads) {
    constexpr int kPosters = 8, kEach = 2000;
    std::vector<std::atomic<int>> runs(kPosters * kEach);
    {
        WorkerPool pool(6);
        std::vector<std::thread> posters;
        for (int p = 0; p < kPosters; ++p)
            posters.emplace_back([&, p] {
                for (int i = 0; i < kEach; ++i) ASSERT_TRUE(pool.Post([&runs, at = p * kEach + i] { runs[size_t(at)].fetch_add(1); }));
            });
        for (std::thread& t : posters) t.join();
    }  // the destructor joins: what is queued runs first
    for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "work " << i;
}

// Work that waits for work posted after it: the later work must be taken by another thread,
// whether idle threads wait awake for it (as many as may, all taken by waiting work here) or sleep,
// also after the pool was idle long enough for every thread to sleep.
TEST(WorkerPool, WorkPostedBehindBlockedWorkRuns) {
    constexpr int kWaiting = WorkerPool::kAwakeIdle;
    WorkerPool pool(kWaiting + 2);
    for (int round = 0; round < 300; ++round) {
        if (round % 100 == 99) std::this_thread::sleep_for(std::chrono::microseconds(3 * WorkerPool::kAwakeMicros));
        std::promise<void> released;
        std::shared_future<void> release = released.get_future().share();
        std::atomic<int> finished{0};
        for (int i = 0; i < kWaiting; ++i)
            ASSERT_TRUE(pool.Post([release, &finished] {
                release.wait();
                finished.fetch_add(1);
            }));
        ASSERT_TRUE(pool.Post([&released] { released.set_value(); }));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (finished.load() < kWaiting && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        ASSERT_EQ(finished.load(), kWaiting) << "round " << round;
    }
}

namespace {
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
}  // namespace

// Threads wait awake only for a moment after their last work: an idle pool sleeps and costs no CPU.
TEST(WorkerPool, AnIdlePoolSleeps) {
    WorkerPool pool(4);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(pool.Post([] {}));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // far longer than kAwakeMicros
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(ProcessCpuSeconds() - before, 0.1);  // threads awake all along would use about 0.3 s each
}

TEST(WorkerPool, JoinFinishesQueuedWorkAndRefusesMore) {
    WorkerPool pool(2);
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    std::atomic<int> done{0};
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(pool.Post([release, &done] { release.wait(), done.fetch_add(1); }));
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(pool.Post([&done] { done.fetch_add(1); }));
    std::thread joiner([&] { pool.Join(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released.set_value();
    joiner.join();
    EXPECT_EQ(done.load(), 52);
    EXPECT_FALSE(pool.Post([&done] { done.fetch_add(1); }));
    pool.Join();  // again: nothing to do
    EXPECT_EQ(done.load(), 52);
}
