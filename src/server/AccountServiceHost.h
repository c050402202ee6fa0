#pragma once
#include <memory>
#include <string>

#include "server/PlatformAccountService.h"

class IdentityTokenIssuer;
class IdentityTokenVerifier;
class PlatformAccountStore;
class ServiceClock;

// The account service as a backend hosts it beside the game service: its own key file and its
// own account file, both readable by their owner only, and the service over them.
class AccountServiceHost {
public:
    struct Files {
        std::string keyFile;       // the Ed25519 private key (made on first use)
        std::string accountsFile;  // the SQLite file of the platform accounts
    };
    // Null with *error when the key or the account file cannot be opened or made.
    static std::unique_ptr<AccountServiceHost> Open(const Files& files, const ServiceClock& clock, PlatformAccountService::Options options,
                                                    std::string* error);
    ~AccountServiceHost();

    PlatformAccountService& Service() { return *service_; }
    // The public half of the service's key, which the game service accepts tokens from.
    std::string PublicKeyPem() const;

private:
    AccountServiceHost();
    std::unique_ptr<IdentityTokenIssuer> issuer_;
    std::unique_ptr<PlatformAccountStore> store_;
    std::unique_ptr<PlatformAccountService> service_;
};
