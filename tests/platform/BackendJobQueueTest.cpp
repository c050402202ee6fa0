#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "platform/BackendJobQueue.h"

namespace {

// Collects the answers, from whatever thread they come.
struct Answers {
    std::mutex mutex;
    std::vector<std::string> served;  // operations, in the order the workers served them
    std::map<std::string, std::vector<std::pair<int, std::string>>> byOperation;
    std::promise<void> all;
    size_t expected = 0;

    BackendJobQueue::Delivery For(const std::string& operation) {
        return [this, operation](int status, std::string body) {
            std::lock_guard<std::mutex> lock(mutex);
            byOperation[operation].emplace_back(status, std::move(body));
            if (--expected == 0) all.set_value();
        };
    }
};

BackendJobQueue::Job JobFor(Answers& answers, const std::string& operation) { return {operation, "{}", "", answers.For(operation)}; }

}  // namespace

// One worker serves the jobs in the order pushed; several serve every job exactly once.
TEST(BackendJobQueue, ServesEveryJobOnceAndOneWorkerInOrder) {
    for (int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        Answers answers;
        const int count = 200;
        answers.expected = count;
        BackendJobQueue queue("stopped");
        queue.Start(workers, [&answers] {
            return [&answers](BackendJobQueue::Job& job) {
                {
                    std::lock_guard<std::mutex> lock(answers.mutex);
                    answers.served.push_back(job.operation);
                }
                job.done(200, job.operation + " served");
            };
        });
        std::vector<std::string> sent;
        for (int i = 0; i < count; ++i) {
            sent.push_back("op" + std::to_string(i));
            queue.Push(JobFor(answers, sent.back()));
        }
        ASSERT_EQ(answers.all.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        queue.Stop();
        for (const std::string& op : sent)
            EXPECT_EQ(answers.byOperation[op], (std::vector<std::pair<int, std::string>>{{200, op + " served"}})) << op;
        if (workers == 1) {
            EXPECT_EQ(answers.served, sent);
        }
    }
}

// Stop waits for the job being served, then fails the waiting ones and every later one with the reason.
TEST(BackendJobQueue, StopFinishesTheServedJobAndFailsTheRest) {
    Answers answers;
    answers.expected = 3;
    std::promise<void> gate, busy;
    std::shared_future<void> opened = gate.get_future().share();
    BackendJobQueue queue("the client was stopped");
    queue.Start(1, [&] {
        return [&, opened](BackendJobQueue::Job& job) {
            busy.set_value();
            opened.wait();
            job.done(200, "served");
        };
    });
    queue.Push(JobFor(answers, "first"));
    busy.get_future().wait();  // the worker holds "first"
    queue.Push(JobFor(answers, "waiting"));
    std::thread stopper([&] { queue.Stop(); });
    // A job pushed once Stop has begun is failed at once: push probes until one is.
    std::atomic<bool> refused{false};
    while (!refused) queue.Push({"probe", "", "", [&](int status, std::string body) { refused = status == 0; }});
    gate.set_value();
    stopper.join();
    queue.Push(JobFor(answers, "late"));

    ASSERT_EQ(answers.all.get_future().wait_for(std::chrono::seconds(0)), std::future_status::ready);
    using Got = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(answers.byOperation["first"], (Got{{200, "served"}}));
    EXPECT_EQ(answers.byOperation["waiting"], (Got{{0, "the client was stopped"}}));
    EXPECT_EQ(answers.byOperation["late"], (Got{{0, "the client was stopped"}}));
}
