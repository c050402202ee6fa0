/*
 * Accepts TCP connections, spreads them over IO contexts with one thread apiece and turns complete
 * HTTP requests into answers. Bind opens the listening socket and must come before Start, which
 * launches the threads and posts the first Accept; from then on Accept re-arms itself. Serve maps
 * a request to a service operation, the health check, the metrics or a 404, and ServesOnIoThread
 * decides which kind of thread it runs on. The flag stopping_ turns new work away while Stop takes
 * down the acceptor, the workers, the contexts and the threads, in that order.
 */
#include "server/HttpFront.h"

#include <fmt/format.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <future>
#include <optional>

#include "platform/Log.h"
#include "server/GameService.h"
#include "server/HttpConnection.h"
#include "server/HttpExchange.h"
#include "server/ServiceError.h"
#include "server/WorkerPool.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never runs backwards, so a change of the system time cannot distort a duration.
double SecondsSince(Clock::time_point started) { return std::chrono::duration<double>(Clock::now() - started).count(); }

// The scheme is matched exactly, case and single space included; any other header yields an empty
// ticket.
std::string BearerTicket(const std::string& header) {
    const std::string prefix = "Bearer ";
    if (header.compare(0, prefix.size(), prefix) != 0) return "";
    return header.substr(prefix.size());
}

// The operation named by "/v1/<Operation>" (1 to 64 letters), or empty.
std::string OperationOf(const std::string& path) {
    // "/v1/GameStart" gives "GameStart", while "/v1/a/b" or a path with a query string gives an
    // empty name, because '/' and '?' are not letters.
    const std::string prefix = "/v1/";
    if (path.compare(0, prefix.size(), prefix) != 0) return "";
    std::string name = path.substr(prefix.size());
    if (name.empty() || name.size() > 64) return "";
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return "";
    return name;
}

// An address in the text the cap and the access log use: IPv4 peers of an IPv6 socket as IPv4.
std::string AddressText(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

// The IO threads answer light reads themselves, so there are as many as the machine runs at once.
int DefaultIoThreads() {
    // hardware_concurrency may return 0 when the count is unknown; the floor of 2 covers that too.
    int cores = int(std::thread::hardware_concurrency());
    return std::max(2, cores);
}

}  // namespace

// The acceptor and its retry timer are bound to the first context, so once the front runs, their
// handlers run on that context's single thread and need no lock.
struct HttpFront::Io {
    explicit Io(int ioThreads, int workerThreads) : workers(size_t(std::max(1, workerThreads))) {
        for (int i = 0; i < ioThreads; ++i) {
            // The hint 1 tells Asio that a single thread runs this context, as Start arranges.
            // Contexts are held by pointer because they cannot be moved and the guards and sockets
            // refer to them.
            contexts.push_back(std::make_unique<asio::io_context>(1));
            guards.push_back(asio::make_work_guard(*contexts.back()));
        }
        acceptor.emplace(*contexts.front());
        acceptRetry.emplace(*contexts.front());
    }
    // Destroyed in this order: workers (and the requests they hold), then the acceptor, then the
    // contexts with the connections their handlers hold.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    // A guard counts as outstanding work, so run() does not return while its context has no
    // connection.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptRetry;
    size_t next = 0;  // the context of the next connection (touched by the accepting thread only)
    WorkerPool workers;
};

// cap_ reads options_ and not the parameter, which has been moved from by then; this relies on
// options_ being declared before cap_. The resolved ioThreads is written back, so Settings() shows
// the number in use.
HttpFront::HttpFront(GameService& service, Options options)
    : service_(service), options_(std::move(options)), cap_(options_.maxConnectionsPerAddress) {
    if (options_.ioThreads <= 0) options_.ioThreads = DefaultIoThreads();
    io_ = std::make_unique<Io>(options_.ioThreads, std::max(1, options_.threads));
}

HttpFront::~HttpFront() { Stop(); }

bool HttpFront::Bind(const std::string& host, int port, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = fmt::format("HttpFront::Bind: cannot listen on {}:{} (the port is in use or the address is not this machine's: {})",
                                 host, port, why);
        return false;
    };
    boost::system::error_code ec;
    tcp::resolver resolver(*io_->contexts.front());
    auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service | tcp::resolver::passive, ec);
    if (ec || endpoints.empty()) return fail(ec ? ec.message() : "no such address");
    // Only the first resolved endpoint is tried. Each step below runs only if the one before left
    // ec clear, so the message names the first failure.
    tcp::endpoint endpoint = endpoints.begin()->endpoint();
    tcp::acceptor& acceptor = *io_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);  // never SO_REUSEPORT: a busy port stays busy
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    // Closing makes is_open() false again, which keeps Start from accepting on a half-prepared
    // socket.
    if (ec) {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        return fail(ec.message());
    }
    // Read back from the socket, because for port 0 the system chose the number.
    port_ = acceptor.local_endpoint().port();
    return true;
}

void HttpFront::Accept() {
    // Round robin: with 4 contexts, successive connections go to 0, 1, 2, 3, 0. The new socket
    // belongs to the target context, while the handler runs on the acceptor's.
    asio::io_context& target = *io_->contexts[io_->next++ % io_->contexts.size()];
    io_->acceptor->async_accept(target, [this](boost::system::error_code ec, tcp::socket socket) {
        if (stopping_ || ec == asio::error::operation_aborted) return;
        if (ec) {  // out of descriptors, or the like: try again shortly instead of spinning
            io_->acceptRetry->expires_after(std::chrono::milliseconds(50));
            io_->acceptRetry->async_wait([this](boost::system::error_code waited) {
                if (!waited && !stopping_) Accept();
            });
            return;
        }
        // This fails when the peer has already gone; the socket then closes as it leaves scope and
        // accepting goes on.
        tcp::endpoint remote = socket.remote_endpoint(ec);
        if (!ec) {
            std::string peer = AddressText(remote.address());
            if (cap_.Open(peer, !options_.trustedProxies.Trusts(peer))) {
                socket.set_option(tcp::no_delay(true), ec);
                service_.Metrics().openConnections.fetch_add(1, std::memory_order_relaxed);
                open_.fetch_add(1, std::memory_order_relaxed);
                auto connection = std::make_shared<HttpConnection>(*this, std::move(socket), peer);
                connection->Start();
            } else {
                service_.Metrics().connectionsRefused.fetch_add(1, std::memory_order_relaxed);
                socket.close(ec);
            }
        }
        // Reached after a refused or vanished peer as well; a path that skipped it without a retry
        // would end accepting for good.
        Accept();
    });
}

bool HttpFront::RunOnWorker(std::function<void()> work) {
    if (stopping_) return false;
    return io_->workers.Post(std::move(work));
}

void HttpFront::Start() {
    // The exchange lets one call through, so the threads are made once. After Stop io_ is gone,
    // and the test of stopping_ keeps it from being touched.
    if (started_.exchange(true) || stopping_) return;
    if (io_->acceptor->is_open()) asio::post(*io_->contexts.front(), [this] { Accept(); });
    for (auto& context : io_->contexts) ioThreads_.emplace_back([c = context.get()] { c->run(); });
}

bool HttpFront::Run() {
    Start();
    std::unique_lock<std::mutex> lock(stopMutex_);
    // Waits for the end of the whole shutdown, not its beginning; after a finished Stop it returns
    // at once.
    stopped_.wait(lock, [&] { return stopDone_; });
    return true;
}

void HttpFront::Stop() {
    // The first caller does the work and later ones, the destructor among them, wait for it. On an
    // IO or worker thread this would hang, since those threads are joined below.
    if (stopping_.exchange(true)) {
        std::unique_lock<std::mutex> lock(stopMutex_);
        stopped_.wait(lock, [&] { return stopDone_; });
        return;
    }
    // Asio acceptors and timers must not be used concurrently, so they are closed on the thread
    // that runs them. The wait keeps the locals alive that the lambda refers to; before Start no
    // thread would run it, and the wait would never end.
    if (started_) {
        std::promise<void> closed;
        asio::post(*io_->contexts.front(), [&] {
            boost::system::error_code ec;
            io_->acceptor->close(ec);
            io_->acceptRetry->cancel();
            closed.set_value();
        });
        closed.get_future().wait();
    }
    io_->workers.Join();  // the operations in progress finish; no new one starts
    // The guards still hold work, so run() returns only because of stop(). The joins must precede
    // io_.reset(), or threads would be running destroyed contexts.
    for (auto& context : io_->contexts) context->stop();
    for (auto& t : ioThreads_) t.join();
    ioThreads_.clear();
    io_.reset();  // closes every connection
    std::lock_guard<std::mutex> lock(stopMutex_);
    stopDone_ = true;
    stopped_.notify_all();
}

// While an IO thread answers here, its other connections wait, so every condition must hold. With
// the default limit a body of 4096 bytes may stay and one of 4097 goes to a worker.
bool HttpFront::ServesOnIoThread(const HttpExchange& exchange) const {
    return options_.serveApi && exchange.method == "POST" && exchange.body.size() <= options_.maxIoThreadBodyBytes &&
           service_.Context().storage.ReadsAreLocal() && GameService::IsLightRead(OperationOf(exchange.path));
}

HttpExchange::Answer HttpFront::Serve(const HttpExchange& exchange) {
    auto started = Clock::now();
    // With serveApi off the name stays empty, so a POST falls through to the 404 below.
    std::string operation = options_.serveApi ? OperationOf(exchange.path) : "";
    if (!operation.empty() && exchange.method == "POST") {
        std::string client = options_.trustedProxies.ClientOf(exchange.peer, exchange.forwardedFor);
        ServiceRequest request{operation, exchange.body, BearerTicket(exchange.authorization), client};
        ServiceResponse response = service_.Handle(request);
        double seconds = SecondsSince(started);
        // The label is one of the wire's operations, so that callers cannot grow the metrics.
        const std::string& label = GameService::IsOperation(operation) ? operation : std::string("unknown");
        service_.Metrics().requests.Record(label, response.status, seconds);
        // Server errors are logged even when the access log is off.
        if (options_.accessLog || response.status >= 500)
            Log::Info(fmt::format("access: POST /v1/{} status={} ms={:.1f} client={} player={}", label, response.status, seconds * 1000,
                                  client, response.playerId.empty() ? "-" : response.playerId));
        return {response.status, std::move(response.body)};
    }
    if (options_.serveAdmin && exchange.method == "GET" && exchange.path == "/health") {
        StorageStatus status = service_.Health();
        HttpExchange::Answer answer{
            status.ok ? 200 : 503,
            status.ok ? R"({"status":"ok"})" : R"({"status":"unavailable","message":"the player store does not answer"})"};
        service_.Metrics().requests.Record("health", answer.status, SecondsSince(started));
        return answer;
    }
    if (options_.serveAdmin && exchange.method == "GET" && exchange.path == "/metrics") {
        // The text is built before this request is recorded, so a scrape does not count itself.
        HttpExchange::Answer answer{200, service_.Metrics().PrometheusText(), "text/plain; version=0.0.4"};
        service_.Metrics().requests.Record("metrics", 200, SecondsSince(started));
        return answer;
    }
    service_.Metrics().requests.Record("other", 404, SecondsSince(started));
    // A name that is set here means the method was not POST, since POST returned above: GET
    // /v1/GameStart gets the first message.
    ServiceError notFound = !operation.empty()
                                ? ServiceError::NotFound("operation_not_found", "operations are called with POST")
                                : ServiceError::NotFound("operation_not_found", "no such operation; use POST /v1/<Operation>");
    return {404, GameService::ErrorBody(notFound)};
}
