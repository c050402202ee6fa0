#pragma once
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The HTTP library's thread pool, counting its tasks: the library enqueues one task per accepted
// connection that lasts until the connection closes, so `open` is the number of open connections
// (being served or waiting for a thread).
class CountingTaskQueue : public httplib::TaskQueue {
public:
    CountingTaskQueue(size_t threads, std::atomic<int64_t>& open);

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

private:
    std::unique_ptr<httplib::ThreadPool> pool_;
    std::atomic<int64_t>& open_;
};
