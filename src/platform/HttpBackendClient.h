#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WireBackendClient.h"

// BackendClient talking to brelvak-server over HTTP ("http://HOST:PORT"). Requests run on a few
// worker threads, each with its own keep-alive connection (TCP_NODELAY); answers come back on the
// main thread. Destroying the client answers every request not yet sent with a failure; the
// world whose queue receives the answers must outlive the client.
class HttpBackendClient : public WireBackendClient {
public:
    struct Options {
        int workers = 4;
        int connectTimeoutSeconds = 5;
        int readTimeoutSeconds = 20;
    };
    explicit HttpBackendClient(std::string baseUrl);
    HttpBackendClient(std::string baseUrl, Options options);
    ~HttpBackendClient() override;

    const std::string& BaseUrl() const { return baseUrl_; }

protected:
    void Send(const std::string& operation, std::string body, std::string sessionTicket, Delivery done) override;

private:
    struct Job {
        std::string operation, body, ticket;
        Delivery done;
    };
    void Work();

    std::string baseUrl_;
    Options options_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
