// brelvak-server: the game backend over HTTP.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "platform/Log.h"
#include "server/GameService.h"
#include "server/HttpFront.h"
#include "server/ServerOptions.h"
#include "server/ServiceClock.h"
#include "server/SqliteStorage.h"
#include "server/TitleConfig.h"

namespace {
int Fail(const std::string& message) {
    std::fprintf(stderr, "brelvak-server: %s\n", message.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    // SIGTERM and SIGINT end the serving loop; they are blocked before any thread starts, so that
    // every thread inherits the mask and only the waiter below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    bool help = false;
    auto options = ServerOptions::Parse(argc, argv, &error, &help);
    if (!options) {
        if (help) return 0;
        std::fprintf(stderr, "brelvak-server: %s\n", error.c_str());
        return 2;
    }
    if (!options->LoadPlatformKey(&error)) return Fail(error);
    auto title = TitleConfig::Load(options->titleDir, &error);
    if (!title) return Fail("title configuration " + options->titleDir + ": " + error);
    auto storage = SqliteStorage::Open(options->db, &error);
    if (!storage) return Fail(error);

    SystemClock clock;
    options->service.maxBodyBytes = options->http.maxBodyBytes;
    GameService service(*storage, *title, clock, options->service);
    if (!service.Context().referee.ContentProblem().empty()) return Fail(service.Context().referee.ContentProblem());
    HttpFront front(service, options->http);
    if (!front.Bind(options->host, options->port, &error)) return Fail(error);
    std::atomic<bool> signalled{false};
    std::thread signalWaiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        signalled = true;
        Log::Info("brelvak-server: stopping");
        front.Stop();
    });
    Log::Info("brelvak-server: listening on " + options->host + ":" + std::to_string(front.Port()));
    bool served = front.Run();
    if (!signalled) kill(getpid(), SIGTERM);  // ends the wait when serving stopped by itself
    signalWaiter.join();
    Log::Info("brelvak-server: stopped");
    return served ? 0 : 1;
}
