#pragma once
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <semaphore>
#include <string>

#include "server/RateLimiter.h"
#include "server/ServiceContext.h"

class IdentityTokenIssuer;
class PlatformAccountStore;
class ServiceClock;

// The account service of the desktop platform: accounts with a user name and a password (kept as
// Argon2id hashes), account tickets for signed-in users, and identity tokens, signed with the
// service's own key, by which a signed-in user proves to the game service who they are. It shares
// nothing with the game service but the transport: the game service holds only its public key.
//
// Operations (POST /v1/<Operation>, JSON bodies; the account ticket travels as
// "Authorization: Bearer <accountTicket>"):
//   PlatformCreateAccount {userName, password} and PlatformSignIn {userName, password}
//       -> {userId, userName, accountTicket, ticketExpiresAt}
//   PlatformIdentityToken {} -> {identityToken, expiresAt}: one token for the ticket's own user
//   PlatformSignOut {} -> {}: the ticket is refused from then on
// A wrong password and an unknown user name get the same 401 answer. Safe from many threads.
class PlatformAccountService {
public:
    struct Options {
        unsigned long long opsLimit = 0;     // Argon2id passes; 0: libsodium's interactive limit
        size_t memLimit = 0;                 // Argon2id bytes; 0: libsodium's interactive limit (64 MiB)
        int64_t tokenSeconds = 300;          // lifetime of an identity token
        int64_t ticketSeconds = 30 * 86400;  // lifetime of an account ticket
        double attemptsPerSecond = 0.1;      // password attempts regained per second, per user name and per address
        double attemptBurst = 10;            // password attempts at once
    };

    PlatformAccountService(PlatformAccountStore& store, const IdentityTokenIssuer& issuer, const ServiceClock& clock, Options options);

    static bool IsOperation(const std::string& operation);
    // Empty while the account store keeps changes, else why not.
    std::string Fault();
    Reply Handle(const std::string& operation, const nlohmann::json& body, const std::string& ticket, const std::string& peer);

    static constexpr size_t kMinNameChars = 3, kMaxNameChars = 32;
    static constexpr size_t kMinPasswordBytes = 8, kMaxPasswordBytes = 256;

private:
    Reply CreateAccount(const nlohmann::json& body, const std::string& peer);
    Reply SignIn(const nlohmann::json& body, const std::string& peer);
    Reply IdentityToken(const std::string& ticket);
    Reply SignOut(const std::string& ticket);
    Reply NewTicket(const std::string& operation, const std::string& userId, const std::string& userName);
    std::string HashPassword(const std::string& password);
    bool PasswordMatches(const std::string& hash, const std::string& password);

    PlatformAccountStore& store_;
    const IdentityTokenIssuer& issuer_;
    const ServiceClock& clock_;
    Options options_;
    const std::string& DecoyHash();
    std::once_flag decoyMade_;
    std::string decoyHash_;                  // checked against when the user name is unknown, so both cost the same
    std::counting_semaphore<2> hashing_{2};  // Argon2id runs at once (each takes memLimit bytes)
    RateLimiter attempts_;
};
