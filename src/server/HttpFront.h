#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/HttpExchange.h"
#include "server/PeerConnectionCap.h"
#include "server/TrustedProxies.h"

class GameService;
class HttpConnection;

// The HTTP/1.1 face of the service core: POST /v1/<Operation> with a JSON body; the session
// ticket travels as "Authorization: Bearer <ticket>". GET /health answers 200 while the player
// store answers and 503 otherwise; GET /metrics gives the service's counters in the Prometheus
// text format.
//
// Event-driven: IO threads hold every connection (idle keep-alive ones cost a socket and a small
// buffer, no thread). A light read on a store with local reads is answered by the IO thread that
// read it (no hand-off); every other complete request runs on a pool of worker threads, where the
// store may block. A connection's request must arrive within its deadlines (the header from its
// first byte or from the accept, then the body), an idle keep-alive connection is closed after
// keepAliveMs, and one peer address holds at most maxConnectionsPerAddress connections (trusted
// proxies are not capped). TCP_NODELAY on every connection. A port another socket listens on is
// refused (SO_REUSEADDR only, never SO_REUSEPORT).
class HttpFront {
public:
    struct Options {
        int threads = 128;  // worker threads: operations served at once
        int ioThreads = 0;  // threads holding the connections; 0: one per hardware thread, at least 2
        size_t maxBodyBytes = 256 * 1024;
        size_t maxHeaderBytes = 16 * 1024;   // request line and header fields
        int headerTimeoutMs = 10000;         // a request's header, from its first byte (or the accept) to its end
        int readTimeoutMs = 10000;           // a request's body, after its header
        int writeTimeoutMs = 10000;          // an answer, until the client has taken it
        int keepAliveMs = 5000;              // an idle connection between requests
        int maxConnectionsPerAddress = 100;  // open connections of one peer address (0: no cap)
        size_t maxIoThreadBodyBytes = 4096;  // light reads with a larger body go to a worker
        bool accessLog = false;              // one line per request (operation, status, time, client, player id)
        bool serveApi = true;                // POST /v1/<Operation>
        bool serveAdmin = true;              // GET /health and GET /metrics
        TrustedProxies trustedProxies;       // peers whose X-Forwarded-For names the client
    };

    HttpFront(GameService& service, Options options);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds the address; port 0 picks a free one. False with *error when it cannot listen.
    bool Bind(const std::string& host, int port, std::string* error);
    int Port() const { return port_; }
    // Serves until Stop(); returns false when serving failed.
    bool Run();
    // Serves on threads of its own and returns at once (tests, the benchmark, the admin address).
    void Start();
    // Stops accepting, lets the operations in progress finish, closes every connection. Safe
    // from any thread but the front's own, more than once.
    void Stop();

    const Options& Settings() const { return options_; }
    // Connections this front holds now (the service's gauge counts those of every front).
    int64_t OpenConnections() const { return open_.load(); }

private:
    friend class HttpConnection;
    struct Io;

    void Accept();
    // Runs on a worker thread, or on the IO thread when ServesOnIoThread: the answer to one
    // complete request.
    HttpExchange::Answer Serve(const HttpExchange& exchange);
    // Whether the request is answered on the IO thread that read it, without a hand-off to a
    // worker: a small light read (GameService::IsLightRead) on a store whose reads are local.
    bool ServesOnIoThread(const HttpExchange& exchange) const;
    // Hands `work` to the worker pool; false once the front stops.
    bool RunOnWorker(std::function<void()> work);

    GameService& service_;
    Options options_;
    PeerConnectionCap cap_;
    std::unique_ptr<Io> io_;
    std::vector<std::thread> ioThreads_;
    std::atomic<int64_t> open_{0};
    std::atomic<bool> started_{false};
    std::atomic<bool> stopping_{false};
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stopDone_ = false;
    int port_ = 0;
};
