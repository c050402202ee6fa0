#include "server/HttpFront.h"

#include <httplib.h>

#include <chrono>
#include <fmt/format.h>

#include "platform/Log.h"
#include "server/GameService.h"
#include "server/ServiceError.h"

// httplib listens with a backlog of 5 connections; a burst of new clients overflows it, so the
// socket is told again, with the system's largest backlog, once it is bound.
class ListeningServer : public httplib::Server {
public:
    void WidenBacklog() {
        socket_t s = svr_sock_;
        if (s != INVALID_SOCKET) ::listen(s, SOMAXCONN);
    }
};

namespace {

std::string BearerTicket(const httplib::Request& req) {
    std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.compare(0, prefix.size(), prefix) != 0) return "";
    return header.substr(prefix.size());
}

ServiceError ErrorOfStatus(int status) {
    switch (status) {
        case 404: return ServiceError::NotFound("operation_not_found", "no such operation; use POST /v1/<Operation>");
        case 405: return ServiceError::NotFound("operation_not_found", "operations are called with POST");
        case 413: return ServiceError::TooLarge("the request body is too large");
        case 400: return ServiceError::BadRequest("malformed HTTP request");
        default: return ServiceError{status, "http_error", "the request could not be served"};
    }
}

}  // namespace

HttpFront::HttpFront(GameService& service, Options options)
    : service_(service), options_(options), server_(std::make_unique<ListeningServer>()) {
    int threads = std::max(4, options_.threads);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(options_.keepAliveSeconds);
    server_->set_read_timeout(options_.readTimeoutSeconds, 0);
    server_->set_write_timeout(options_.readTimeoutSeconds, 0);
    server_->set_payload_max_length(options_.maxBodyBytes);
    Routes();
}

HttpFront::~HttpFront() { Stop(); }

void HttpFront::Routes() {
    server_->Post(R"(/v1/([A-Za-z]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
        auto started = std::chrono::steady_clock::now();
        ServiceRequest request{req.matches[1].str(), req.body, BearerTicket(req), req.remote_addr};
        ServiceResponse response = service_.Handle(request);
        res.status = response.status;
        res.set_content(response.body, "application/json");
        if (options_.accessLog || response.status >= 500) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            Log::Info(fmt::format("brelvak-server: POST /v1/{} {} {:.1f} ms", request.operation, response.status, ms));
        }
    });
    server_->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(service_.Metrics().PrometheusText(), "text/plain; version=0.0.4");
    });
    // Answers httplib made itself (no route, body over the limit, bad HTTP) get the JSON error form.
    httplib::Server::HandlerWithResponse onError = [](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        res.set_content(GameService::ErrorBody(ErrorOfStatus(res.status)), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    };
    server_->set_error_handler(onError);
}

bool HttpFront::Bind(const std::string& host, int port, std::string* error) {
    bool ok = port == 0 ? (port_ = server_->bind_to_any_port(host)) > 0 : server_->bind_to_port(host, port);
    if (ok && port != 0) port_ = port;
    if (ok) static_cast<ListeningServer*>(server_.get())->WidenBacklog();
    if (!ok && error) *error = fmt::format("cannot listen on {}:{}", host, port);
    return ok;
}

bool HttpFront::Run() { return server_->listen_after_bind(); }

void HttpFront::Start() {
    thread_ = std::thread([this] { Run(); });
    for (int i = 0; i < 10000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpFront::Stop() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}
