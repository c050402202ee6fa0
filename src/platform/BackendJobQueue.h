#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The requests a backend client's transport carries, served by worker threads of the queue's own
// in the order they were sent (each worker takes the oldest waiting request; one worker serves
// them one after another). Stop lets every worker finish the request it serves, then answers every
// request not yet served, and every request pushed afterwards, with a failure: status 0 and the
// stop reason as the body.
class BackendJobQueue {
public:
    // Called with the answer, on a worker's thread (or on the pushing or stopping thread once stopped).
    using Delivery = std::function<void(int status, std::string body)>;
    struct Job {
        std::string operation, body, ticket;
        Delivery done;
    };
    // Serves one job on a worker's thread; calls job.done exactly once.
    using Serve = std::function<void(Job& job)>;

    explicit BackendJobQueue(std::string stopReason);
    ~BackendJobQueue();  // stops

    // Starts `workers` threads (at least one). Each calls `makeServe` once, on its own thread, for
    // the function that serves its jobs, so that a worker can keep a connection of its own.
    void Start(int workers, std::function<Serve()> makeServe);
    void Push(Job job);
    // Waits for the workers; afterwards nothing is served any more.
    void Stop();

private:
    void Work(const Serve& serve);

    std::string stopReason_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
