#pragma once
#include <memory>

#include "platform/BackendJobQueue.h"
#include "platform/WireBackendClient.h"
#include "server/ServiceContext.h"

class AccountServiceHost;
class GameService;
class SqliteStorage;
class ServiceClock;
class TitleConfig;

// BackendClient that runs the server's service core in this process, on a worker thread of its
// own, over an SQLite file (the player's data folder by default): the game needs no server. The
// platform account service runs beside it, with its key ("embedded_identity.key"), its accounts
// ("embedded_accounts.db") and the login key secret ("embedded_login_key.secret") as owner-only
// files next to the database; the game service accepts that key's tokens only.
// Requests are served one after another in the order sent; answers come back on the main thread.
// The world whose queue receives the answers must outlive the client.
class EmbeddedBackendClient : public WireBackendClient {
public:
    // Null with *error when the title, the database or the account service cannot be opened.
    // `clock`: the service's time (tests move it); null: the system clock. It must outlive the client.
    static std::unique_ptr<EmbeddedBackendClient> Open(const std::string& databasePath, const std::string& titleDir,
                                                       ServiceSettings settings, std::string* error, const ServiceClock* clock = nullptr);
    ~EmbeddedBackendClient() override;

protected:
    void Send(const std::string& operation, std::string body, std::string sessionTicket, Delivery done) override;

private:
    EmbeddedBackendClient();

    std::unique_ptr<TitleConfig> title_;
    std::unique_ptr<SqliteStorage> storage_;
    std::unique_ptr<ServiceClock> ownClock_;
    const ServiceClock* clock_ = nullptr;
    std::unique_ptr<AccountServiceHost> accounts_;
    std::unique_ptr<GameService> service_;
    BackendJobQueue jobs_{"the embedded backend was stopped"};  // one worker: requests in the order sent
};
