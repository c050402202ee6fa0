// brelvak-server: the game backend over HTTP, and `brelvak-server admin ...` for operators.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/Log.h"
#include "server/AccountServiceHost.h"
#include "server/AdminCommand.h"
#include "server/GameService.h"
#include "server/HttpFront.h"
#include "server/ServerLogFormat.h"
#include "server/ServerOptions.h"
#include "server/ServiceClock.h"
#include "server/TitleConfig.h"

namespace {
int Fail(const std::string& message) {
    Log::Error("brelvak-server: " + message);
    return 1;
}

// Every open connection holds a descriptor: the soft limit is raised to the hard one.
void RaiseDescriptorLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Reads the title folder again and hands out its title data from now on; the title in use stays
// when the folder does not load.
void ReloadTitleData(GameService& service, const std::string& folder) {
    std::string error;
    auto fresh = TitleConfig::Load(folder, &error);
    if (!fresh) {
        Log::Error("brelvak-server: SIGHUP: the title configuration " + folder + " does not load, the title data in use stays: " + error);
        return;
    }
    service.ReplaceTitleData(*fresh);
    auto maintenance = fresh->titleData.find("in_maintenance");
    Log::Info("brelvak-server: SIGHUP: title data re-read (" + std::to_string(fresh->titleData.size()) + " keys, in_maintenance " +
              (maintenance == fresh->titleData.end() ? std::string("unset") : maintenance->second) +
              "); catalogue, coupons, units and economy take effect at the next start");
}
}  // namespace

int main(int argc, char** argv) {
    ServerLogFormat::InstallOnStderr();
    if (argc >= 2 && std::string(argv[1]) == "admin") return AdminCommand::Run(argc - 1, argv + 1);

    // SIGTERM and SIGINT end the serving loop, SIGHUP re-reads the title data; they are blocked
    // before any thread starts, so that every thread inherits the mask and only the waiter below
    // receives them.
    sigset_t handledSignals;
    sigemptyset(&handledSignals);
    sigaddset(&handledSignals, SIGTERM);
    sigaddset(&handledSignals, SIGINT);
    sigaddset(&handledSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &handledSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);  // a file size limit fails the write (a storage fault) instead of killing the server

    std::string error;
    bool help = false;
    auto options = ServerOptions::Parse(argc, argv, &error, &help);
    if (!options) {
        if (help) return 0;
        Log::Error("brelvak-server: " + error);
        return 2;
    }
    SystemClock clock;
    std::unique_ptr<AccountServiceHost> accounts;
    if (options->hostAccountService) {
        accounts = AccountServiceHost::Open({options->accountKeyFile, options->accountsFile}, clock, {}, &error);
        if (!accounts) return Fail(error);
    }
    if (!options->LoadIdentitySettings(accounts ? accounts->PublicKeyPem() : "", &error)) return Fail(error);
    auto title = TitleConfig::Load(options->titleDir, &error);
    if (!title) return Fail("title configuration " + options->titleDir + ": " + error);
    auto storage = options->store.Open(&error, options->dbConnections);
    if (!storage) return Fail(error);

    RaiseDescriptorLimit();
    options->service.maxBodyBytes = options->http.maxBodyBytes;
    GameService service(*storage, *title, clock, options->service);
    if (accounts) service.HostAccountService(&accounts->Service());
    if (!service.Context().referee.ContentProblem().empty()) return Fail(service.Context().referee.ContentProblem());
    bool separateAdmin = !options->adminHost.empty();
    options->http.serveAdmin = !separateAdmin;
    HttpFront front(service, options->http);
    if (!front.Bind(options->host, options->port, &error)) return Fail(error);
    std::unique_ptr<HttpFront> admin;
    if (separateAdmin) {
        HttpFront::Options adminOptions;
        adminOptions.threads = 4;
        adminOptions.ioThreads = 1;
        adminOptions.serveApi = false;
        admin = std::make_unique<HttpFront>(service, adminOptions);
        if (!admin->Bind(options->adminHost, options->adminPort, &error)) return Fail(error);
        admin->Start();
        Log::Info("brelvak-server: health and metrics on " + options->adminHost + ":" + std::to_string(admin->Port()));
    }
    std::atomic<bool> signalled{false};
    std::thread signalWaiter([&] {
        for (;;) {
            int received = 0;
            sigwait(&handledSignals, &received);
            if (received == SIGHUP && !signalled) {
                ReloadTitleData(service, options->titleDir);
                continue;
            }
            break;
        }
        signalled = true;
        Log::Info("brelvak-server: stopping");
        front.Stop();
    });
    Log::Info("brelvak-server: listening on " + options->host + ":" + std::to_string(front.Port()));
    bool served = front.Run();
    if (!signalled) {
        signalled = true;
        kill(getpid(), SIGTERM);  // ends the wait when serving stopped by itself
    }
    signalWaiter.join();
    if (admin) admin->Stop();
    Log::Info("brelvak-server: stopped");
    return served ? 0 : 1;
}
