#include "server/HttpFront.h"

#include <httplib.h>

#include <chrono>
#include <fmt/format.h>

#include "platform/Log.h"
#include "server/CountingTaskQueue.h"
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

using Clock = std::chrono::steady_clock;

std::string BearerTicket(const httplib::Request& req) {
    std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.compare(0, prefix.size(), prefix) != 0) return "";
    return header.substr(prefix.size());
}

// Every X-Forwarded-For header of the request, joined in order.
std::string ForwardedFor(const httplib::Request& req) {
    std::string chain;
    size_t n = req.get_header_value_count("X-Forwarded-For");
    for (size_t i = 0; i < n; ++i) {
        if (!chain.empty()) chain += ",";
        chain += req.get_header_value("X-Forwarded-For", i);
    }
    return chain;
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

double SecondsSince(Clock::time_point started) { return std::chrono::duration<double>(Clock::now() - started).count(); }

}  // namespace

HttpFront::HttpFront(GameService& service, Options options)
    : service_(service), options_(std::move(options)), server_(std::make_unique<ListeningServer>()) {
    int threads = std::max(4, options_.threads);
    std::atomic<int64_t>& open = service_.Metrics().openConnections;
    server_->new_task_queue = [threads, &open] { return new CountingTaskQueue(size_t(threads), open); };
    server_->set_tcp_nodelay(true);
    // httplib's default sets SO_REUSEPORT, which lets a second server bind the same port and
    // take half of the connections; only SO_REUSEADDR is kept, so a busy port fails to bind.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(options_.keepAliveSeconds);
    server_->set_read_timeout(options_.readTimeoutSeconds, 0);
    server_->set_write_timeout(options_.readTimeoutSeconds, 0);
    server_->set_payload_max_length(options_.maxBodyBytes);
    Routes();
}

HttpFront::~HttpFront() { Stop(); }

void HttpFront::Routes() {
    if (options_.serveApi)
        server_->Post(R"(/v1/([A-Za-z]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
            auto started = Clock::now();
            std::string client = options_.trustedProxies.ClientOf(req.remote_addr, ForwardedFor(req));
            ServiceRequest request{req.matches[1].str(), req.body, BearerTicket(req), client};
            ServiceResponse response = service_.Handle(request);
            res.status = response.status;
            res.set_content(response.body, "application/json");
            double seconds = SecondsSince(started);
            // The label is one of the wire's operations, so that callers cannot grow the metrics.
            const std::string& label = GameService::IsOperation(request.operation) ? request.operation : std::string("unknown");
            service_.Metrics().requests.Record(label, response.status, seconds);
            if (options_.accessLog || response.status >= 500)
                Log::Info(fmt::format("access: POST /v1/{} status={} ms={:.1f} client={} player={}", label, response.status,
                                      seconds * 1000, client, response.playerId.empty() ? "-" : response.playerId));
        });
    if (options_.serveAdmin) {
        server_->Get("/health", [this](const httplib::Request&, httplib::Response& res) {
            auto started = Clock::now();
            StorageStatus status = service_.Health();
            res.status = status.ok ? 200 : 503;
            res.set_content(status.ok ? R"({"status":"ok"})" : R"({"status":"unavailable","message":"the player store does not answer"})",
                            "application/json");
            service_.Metrics().requests.Record("health", res.status, SecondsSince(started));
        });
        server_->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
            auto started = Clock::now();
            res.set_content(service_.Metrics().PrometheusText(), "text/plain; version=0.0.4");
            service_.Metrics().requests.Record("metrics", 200, SecondsSince(started));
        });
    }
    // Answers httplib made itself (no route, body over the limit, bad HTTP) get the JSON error form.
    httplib::Server::HandlerWithResponse onError = [this](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        service_.Metrics().requests.Record("other", res.status, 0);
        res.set_content(GameService::ErrorBody(ErrorOfStatus(res.status)), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    };
    server_->set_error_handler(onError);
}

bool HttpFront::Bind(const std::string& host, int port, std::string* error) {
    bool ok = port == 0 ? (port_ = server_->bind_to_any_port(host)) > 0 : server_->bind_to_port(host, port);
    if (ok && port != 0) port_ = port;
    if (ok) static_cast<ListeningServer*>(server_.get())->WidenBacklog();
    if (!ok && error)
        *error = fmt::format("HttpFront::Bind: cannot listen on {}:{} (the port is in use or the address is not this machine's)", host, port);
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
