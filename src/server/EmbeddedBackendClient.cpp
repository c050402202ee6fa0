/*
 * Runs the game service in the same process as its caller, with no network between them. Open
 * loads the title, opens the storage and the account host, completes the settings and starts a
 * single job worker. Send queues a request; the worker passes it to the service and gives the
 * status and body to the job's callback.
 */
#include "server/EmbeddedBackendClient.h"

#include <filesystem>

#include "platform/Log.h"
#include "server/AccountServiceHost.h"
#include "server/BattleReferee.h"
#include "server/GameService.h"
#include "server/IdentityTokenVerifier.h"
#include "server/LoginKeyHasher.h"
#include "server/ServiceClock.h"
#include "server/SqliteStorage.h"
#include "server/TitleConfig.h"

EmbeddedBackendClient::EmbeddedBackendClient() = default;

std::unique_ptr<EmbeddedBackendClient> EmbeddedBackendClient::Open(const std::string& databasePath, const std::string& titleDir,
                                                                   ServiceSettings settings, std::string* error,
                                                                   const ServiceClock* clock) {
    std::unique_ptr<EmbeddedBackendClient> client(new EmbeddedBackendClient());
    auto title = TitleConfig::Load(titleDir, error);
    if (!title) return nullptr;
    client->title_ = std::make_unique<TitleConfig>(std::move(*title));
    client->storage_ = SqliteStorage::Open(databasePath, error, 2);
    if (!client->storage_) return nullptr;
    // A clock passed in is borrowed and must outlive the client; without one the client owns a
    // system clock.
    if (!clock) {
        client->ownClock_ = std::make_unique<SystemClock>();
        clock = client->ownClock_.get();
    }
    client->clock_ = clock;
    // A database path without a folder gives an empty parent, so the files named below are then
    // placed in the working directory.
    const std::filesystem::path folder = std::filesystem::path(databasePath).parent_path();
    auto beside = [&](const char* name) { return (folder / name).string(); };
    client->accounts_ = AccountServiceHost::Open({beside("embedded_identity.key"), beside("embedded_accounts.db")}, *client->clock_, {},
                                                 error);
    if (!client->accounts_) return nullptr;
    auto keys = std::make_shared<IdentityTokenVerifier>();
    if (!keys->AddPublicKeyPem(client->accounts_->PublicKeyPem(), error)) return nullptr;
    settings.identityKeys = std::move(keys);
    // A secret given by the caller is kept; otherwise it comes from a file beside the database,
    // and if it is still empty Open gives up below.
    if (settings.loginKeySecret.empty())
        settings.loginKeySecret = LoginKeyHasher::LoadOrCreateSecret(beside("embedded_login_key.secret"), error);
    if (settings.loginKeySecret.empty()) return nullptr;
    settings.sessionRatePerSecond = 0;  // one local player: no rate limits
    settings.addressRatePerSecond = 0;
    settings.resimThreads = 1;  // requests are served one at a time
    client->service_ = std::make_unique<GameService>(*client->storage_, *client->title_, *client->clock_, settings);
    client->service_->HostAccountService(&client->accounts_->Service());
    // A content problem does not stop Open: the client still serves requests, and the referee's
    // Check refuses battle reports.
    if (const std::string& problem = client->service_->Context().referee.ContentProblem(); !problem.empty())
        Log::Error("EmbeddedBackendClient: battle reports cannot be checked: " + problem);
    GameService* service = client->service_.get();
    client->jobs_.Start(1, [service] {
        return [service](BackendJobQueue::Job& job) {
            ServiceResponse response = service->Handle({job.operation, job.body, job.ticket, "embedded"});
            job.done(response.status, std::move(response.body));
        };
    });
    return client;
}

// The worker's handler holds a raw pointer to the service, so the worker must end before the
// members are destroyed.
EmbeddedBackendClient::~EmbeddedBackendClient() { jobs_.Stop(); }

void EmbeddedBackendClient::Send(const std::string& operation, std::string body, std::string sessionTicket, Delivery done) {
    jobs_.Push({operation, std::move(body), std::move(sessionTicket), std::move(done)});
}
