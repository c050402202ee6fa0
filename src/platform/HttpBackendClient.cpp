/*
 * Posts backend operations as JSON from worker threads. Send only queues a job; a function built
 * by MakeWorker later posts it and passes the status and body to the job's callback.
 */
#include "platform/HttpBackendClient.h"

#include <httplib.h>

HttpBackendClient::HttpBackendClient(std::string baseUrl) : HttpBackendClient(std::move(baseUrl), Options{}) {}

HttpBackendClient::HttpBackendClient(std::string baseUrl, Options options) : baseUrl_(std::move(baseUrl)), options_(options) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    // Started after the trimming, since workers read baseUrl_; request paths bring their own
    // leading slash.
    jobs_.Start(options_.workers, [this] { return MakeWorker(); });
}

// Stops the workers while the members MakeWorker reads still exist.
HttpBackendClient::~HttpBackendClient() { jobs_.Stop(); }

void HttpBackendClient::Send(const std::string& operation, std::string body, std::string sessionTicket, Delivery done) {
    jobs_.Push({operation, std::move(body), std::move(sessionTicket), std::move(done)});
}

BackendJobQueue::Serve HttpBackendClient::MakeWorker() const {
    auto client = std::make_shared<httplib::Client>(baseUrl_);
    client->set_tcp_nodelay(true);
    client->set_keep_alive(true);
    client->set_connection_timeout(options_.connectTimeoutSeconds, 0);
    client->set_read_timeout(options_.readTimeoutSeconds, 0);
    client->set_write_timeout(options_.readTimeoutSeconds, 0);
    return [client](BackendJobQueue::Job& job) {
        httplib::Headers headers;
        if (!job.ticket.empty()) headers.emplace("Authorization", "Bearer " + job.ticket);
        // Any HTTP status, errors included, is passed on as received; status 0 means no response
        // came, with the error text as body.
        auto res = client->Post("/v1/" + job.operation, headers, job.body, "application/json");
        if (res)
            job.done(res->status, std::move(res->body));
        else
            job.done(0, httplib::to_string(res.error()));
    };
}
