/*
 * Serves accounts with a user name and password: Handle routes an operation to its method, which
 * checks the input and works on the account store. Creating an account and signing in first pass a
 * limit on attempts, then both end in NewTicket, which stores a hash of the ticket and gives the
 * ticket itself to the caller. IdentityToken later trades that ticket for a signed-in user's
 * identity token, and SignOut deletes it. Password hashing and checking share one semaphore across
 * requests.
 */
#include "server/PlatformAccountService.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "server/Credentials.h"
#include "server/IdentityTokenIssuer.h"
#include "server/PlatformAccountStore.h"
#include "server/RequestFields.h"
#include "server/ServiceClock.h"
#include "server/Storage.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {
const char* kOperations[] = {"PlatformCreateAccount", "PlatformSignIn", "PlatformIdentityToken", "PlatformSignOut"};

// Letters, digits, ".", "_" and "-" of ASCII; the key folds the case, so names differ by more than case.
bool NameAllowed(const std::string& name) {
    if (name.size() < PlatformAccountService::kMinNameChars || name.size() > PlatformAccountService::kMaxNameChars) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

// Folds ASCII capitals only, whatever the locale: "Anna.B" and "anna.b" both give "anna.b", so
// they are one name to the store and to the attempt limit.
std::string NameKey(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return name;
}

ServiceError BadCredentials() { return ServiceError{401, "bad_credentials", "PlatformSignIn: the user name or the password is wrong"}; }

// A struct that releases the semaphore at the end of the scope.
struct Hashing {
    // Blocks while no slot is free, which bounds the memory that Argon2 runs take together; the
    // destructor returns the slot even when hashing throws.
    explicit Hashing(std::counting_semaphore<2>& s) : s_(s) { s_.acquire(); }
    ~Hashing() { s_.release(); }
    std::counting_semaphore<2>& s_;
};
}  // namespace

PlatformAccountService::PlatformAccountService(PlatformAccountStore& store, const IdentityTokenIssuer& issuer, const ServiceClock& clock,
                                               Options options)
    : store_(store), issuer_(issuer), clock_(clock), options_(options), attempts_(options.attemptsPerSecond, options.attemptBurst) {
    // sodium_init returns 1 when the library is already running, so only a negative value is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("PlatformAccountService: libsodium does not start");
    if (options_.opsLimit == 0) options_.opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    if (options_.memLimit == 0) options_.memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

// Made on first use from a ticket nobody receives. If hashing throws, call_once stays unset and
// the next call tries again.
const std::string& PlatformAccountService::DecoyHash() {
    std::call_once(decoyMade_, [this] { decoyHash_ = HashPassword(Credentials::NewTicket()); });
    return decoyHash_;
}

bool PlatformAccountService::IsOperation(const std::string& operation) {
    return std::find(std::begin(kOperations), std::end(kOperations), operation) != std::end(kOperations);
}

std::string PlatformAccountService::Fault() { return store_.Fault(); }

// The returned text carries its own salt and cost limits, so hashes already stored still verify
// after the options change.
std::string PlatformAccountService::HashPassword(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    Hashing slot(hashing_);
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), options_.opsLimit, options_.memLimit, crypto_pwhash_ALG_ARGON2ID13) !=
        0)
        throw std::runtime_error("PlatformAccountService: Argon2id ran out of memory");
    return out;
}

bool PlatformAccountService::PasswordMatches(const std::string& hash, const std::string& password) {
    Hashing slot(hashing_);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

Reply PlatformAccountService::Handle(const std::string& operation, const json& body, const std::string& ticket, const std::string& peer) {
    // Only StorageError becomes a reply here; the runtime_error of a failed hash passes on to the
    // caller.
    try {
        if (operation == "PlatformCreateAccount") return CreateAccount(body, peer);
        if (operation == "PlatformSignIn") return SignIn(body, peer);
        if (operation == "PlatformIdentityToken") return IdentityToken(ticket);
        if (operation == "PlatformSignOut") return SignOut(ticket);
    } catch (const StorageError&) {
        return ServiceError{500, "storage_failure", operation + ": the account store failed; nothing was changed"};
    }
    return ServiceError::NotFound("operation_not_found", "no operation named " + operation);
}

Reply PlatformAccountService::NewTicket(const std::string& operation, const std::string& userId, const std::string& userName) {
    std::string ticket = Credentials::NewTicket();
    const int64_t now = clock_.Now();
    // The store gets only the hash, so every later lookup has to hash the presented ticket the
    // same way. With a clock of 1000 and ticketSeconds of 600, the expiry is 1600.
    store_.InsertTicket(Credentials::TicketHash(ticket), userId, now + options_.ticketSeconds, now);
    return ordered_json{
        {"userId", userId}, {"userName", userName}, {"accountTicket", ticket}, {"ticketExpiresAt", now + options_.ticketSeconds}};
}

Reply PlatformAccountService::CreateAccount(const json& body, const std::string& peer) {
    RequestFields f(body, "PlatformCreateAccount");
    auto name = f.Text("userName", 1, kMaxNameChars);
    auto password = f.Text("password", 1, kMaxPasswordBytes);
    if (auto e = FirstError(name, password)) return *e;
    if (!NameAllowed(*name))
        return ServiceError{400, "bad_user_name", "PlatformCreateAccount: a user name has 3 to 32 letters, digits, '.', '_' or '-'"};
    if (password->size() < kMinPasswordBytes)
        return ServiceError{400, "weak_password", "PlatformCreateAccount: a password has at least 8 characters"};
    // Comes after the cheap field checks, so a malformed request costs no attempt, and before the
    // costly hash. SignIn uses the same "a:" key, so both operations draw on one allowance per
    // peer.
    if (!attempts_.Allow("a:" + peer)) return ServiceError::TooMany("PlatformCreateAccount: too many attempts; wait a while");
    const std::string key = NameKey(*name);
    // Spares the hashing when the name is already taken. It reserves nothing: two requests may
    // both pass here, and InsertUser below decides which one gets the name.
    if (store_.FindByName(key)) return ServiceError::Conflict("user_name_taken", "PlatformCreateAccount: the user name is taken");
    PlatformUser user{"pa-" + Credentials::NewTicket().substr(0, 32), *name, HashPassword(*password)};
    if (!store_.InsertUser(user, key, clock_.Now()))
        return ServiceError::Conflict("user_name_taken", "PlatformCreateAccount: the user name is taken");
    return NewTicket("PlatformCreateAccount", user.userId, user.userName);
}

Reply PlatformAccountService::SignIn(const json& body, const std::string& peer) {
    RequestFields f(body, "PlatformSignIn");
    auto name = f.Text("userName", 1, kMaxNameChars);
    auto password = f.Text("password", 1, kMaxPasswordBytes);
    if (auto e = FirstError(name, password)) return *e;
    const std::string key = NameKey(*name);
    // The peer is asked first, and a refusal there leaves the name's allowance untouched. The "n:"
    // key limits attempts on one name across all peers.
    if (!attempts_.Allow("a:" + peer) || !attempts_.Allow("n:" + key))
        return ServiceError::TooMany("PlatformSignIn: too many attempts; wait a while");
    auto user = store_.FindByName(key);
    // An unknown name is checked against the decoy, so it costs an Argon2 run as a known one does.
    // DecoyHash has given back its hashing slot before PasswordMatches takes one.
    const bool matches = PasswordMatches(user ? user->passwordHash : DecoyHash(), *password);
    // An unknown name and a wrong password get the same reply, so the answer does not tell which
    // it was.
    if (!user || !matches) return BadCredentials();
    return NewTicket("PlatformSignIn", user->userId, user->userName);
}

Reply PlatformAccountService::IdentityToken(const std::string& ticket) {
    const int64_t now = clock_.Now();
    // An empty or overlong ticket is neither hashed nor looked up, and ends in the same reply as
    // an unknown one.
    auto userId = ticket.empty() || ticket.size() > 256 ? std::nullopt : store_.UserOfTicket(Credentials::TicketHash(ticket), now);
    if (!userId) return ServiceError::Unauthorized("PlatformIdentityToken: the account ticket is unknown or has expired; sign in again");
    // Counted from this call, not from the ticket's own expiry.
    const int64_t expiresAt = now + options_.tokenSeconds;
    return ordered_json{{"identityToken", issuer_.Issue(*userId, expiresAt)}, {"expiresAt", expiresAt}};
}

// Gives the same empty reply whether or not the ticket was known, so a client can repeat it.
Reply PlatformAccountService::SignOut(const std::string& ticket) {
    if (!ticket.empty() && ticket.size() <= 256) store_.DeleteTicket(Credentials::TicketHash(ticket));
    return ordered_json::object();
}
