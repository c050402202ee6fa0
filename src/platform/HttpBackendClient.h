#pragma once
#include "platform/BackendJobQueue.h"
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
    // A worker's way of serving requests, over a keep-alive connection of its own.
    BackendJobQueue::Serve MakeWorker() const;

    std::string baseUrl_;
    Options options_;
    BackendJobQueue jobs_{"the backend client was stopped"};
};
