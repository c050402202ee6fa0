#include "platform/HttpBackendClient.h"

#include <httplib.h>

HttpBackendClient::HttpBackendClient(std::string baseUrl) : HttpBackendClient(std::move(baseUrl), Options{}) {}

HttpBackendClient::HttpBackendClient(std::string baseUrl, Options options) : baseUrl_(std::move(baseUrl)), options_(options) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    for (int i = 0; i < std::max(1, options_.workers); ++i) workers_.emplace_back([this] { Work(); });
}

HttpBackendClient::~HttpBackendClient() {
    std::deque<Job> unsent;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        unsent.swap(jobs_);
    }
    ready_.notify_all();
    for (auto& w : workers_) w.join();
    for (Job& job : unsent) job.done(0, "the backend client was stopped");
}

void HttpBackendClient::Send(const std::string& operation, std::string body, std::string sessionTicket, Delivery done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopping_) {
            jobs_.push_back({operation, std::move(body), std::move(sessionTicket), std::move(done)});
            ready_.notify_one();
            return;
        }
    }
    done(0, "the backend client was stopped");
}

void HttpBackendClient::Work() {
    httplib::Client client(baseUrl_);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(true);
    client.set_connection_timeout(options_.connectTimeoutSeconds, 0);
    client.set_read_timeout(options_.readTimeoutSeconds, 0);
    client.set_write_timeout(options_.readTimeoutSeconds, 0);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        httplib::Headers headers;
        if (!job.ticket.empty()) headers.emplace("Authorization", "Bearer " + job.ticket);
        auto res = client.Post(("/v1/" + job.operation).c_str(), headers, job.body, "application/json");
        if (res)
            job.done(res->status, std::move(res->body));
        else
            job.done(0, httplib::to_string(res.error()));
    }
}
