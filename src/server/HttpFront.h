#pragma once
#include <memory>
#include <string>
#include <thread>

#include "server/TrustedProxies.h"

class GameService;
namespace httplib {
class Server;
}

// The HTTP/1.1 face of the service core: POST /v1/<Operation> with a JSON body; the session
// ticket travels as "Authorization: Bearer <ticket>". GET /health answers 200 while the player
// store answers and 503 otherwise; GET /metrics gives the service's counters in the Prometheus
// text format. Keep-alive connections, TCP_NODELAY, one worker thread per connection from a pool
// of `threads`. A port another socket listens on is refused (no SO_REUSEPORT).
class HttpFront {
public:
    struct Options {
        int threads = 128;           // simultaneous connections served
        size_t maxBodyBytes = 256 * 1024;
        int readTimeoutSeconds = 10;
        int keepAliveSeconds = 5;
        bool accessLog = false;      // one line per request (operation, status, time, client, player id)
        bool serveApi = true;        // POST /v1/<Operation>
        bool serveAdmin = true;      // GET /health and GET /metrics
        TrustedProxies trustedProxies;  // peers whose X-Forwarded-For names the client
    };

    HttpFront(GameService& service, Options options);
    ~HttpFront();

    // Binds the address; port 0 picks a free one. False with *error when it cannot listen.
    bool Bind(const std::string& host, int port, std::string* error);
    int Port() const { return port_; }
    // Serves until Stop(); returns false when serving failed.
    bool Run();
    // Serves on a thread of its own (tests, the benchmark, the admin address).
    void Start();
    void Stop();

private:
    void Routes();

    GameService& service_;
    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};
