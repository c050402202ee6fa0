/*
 * Builds the key issuer, the account store and the service over them in that order, and returns a
 * host only when all of them are ready.
 */
#include "server/AccountServiceHost.h"

#include "server/IdentityTokenIssuer.h"
#include "server/PlatformAccountStore.h"

// Defined here, where the types behind the unique_ptr members are complete.
AccountServiceHost::AccountServiceHost() = default;
AccountServiceHost::~AccountServiceHost() = default;

std::unique_ptr<AccountServiceHost> AccountServiceHost::Open(const Files& files, const ServiceClock& clock,
                                                             PlatformAccountService::Options options, std::string* error) {
    std::unique_ptr<AccountServiceHost> host(new AccountServiceHost());
    host->issuer_ = IdentityTokenIssuer::LoadOrCreate(files.keyFile, error);
    if (!host->issuer_) return nullptr;
    host->store_ = PlatformAccountStore::Open(files.accountsFile, error);
    if (!host->store_) return nullptr;
    // The service is handed both by reference; declared last, it is destroyed first.
    host->service_ = std::make_unique<PlatformAccountService>(*host->store_, *host->issuer_, clock, options);
    return host;
}

std::string AccountServiceHost::PublicKeyPem() const { return issuer_->PublicKeyPem(); }
