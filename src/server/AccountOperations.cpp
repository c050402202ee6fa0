/*
 * Turns JSON request bodies into changes to the account store and JSON replies. Sign-ins and
 * bindings follow one order: the fields are checked, the identity token is spent where one is
 * asked for, the login id is hashed, and a write transaction does the rest. The token is spent in
 * a transaction of its own before that, so a request that fails later has still used it up.
 * Requests share the display name rule, which is swapped under a mutex, so a request keeps the
 * rule it took.
 */
#include "server/AccountOperations.h"

#include "server/Credentials.h"
#include "server/IdentityTokenVerifier.h"
#include "server/LiveTitleData.h"
#include "server/PlayerUpkeep.h"
#include "server/RequestFields.h"
#include "server/ServiceClock.h"
#include "server/TitleConfig.h"
#include "server/WriteTransaction.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A session opened by a sign-in: the account, its read-only data and whether it was made now.
struct SignedIn {
    AccountRecord account;
    std::map<std::string, std::string> readOnly;
    bool newlyCreated = false;
};

struct InfoRequest {
    // Kept in the order of the request, which is also the order of the keys in the reply's
    // readOnlyData.
    std::vector<std::string> readOnlyKeys;
    bool titleData = false;
    bool accountInfo = false;
};

// Runs before the store is touched, so a malformed infoRequest opens no session.
Result<InfoRequest> ReadInfoRequest(const json& info, const char* operation) {
    InfoRequest out;
    RequestFields f(info, std::string(operation) + ".infoRequest");
    auto title = f.Bool("titleData", false);
    auto account = f.Bool("accountInfo", false);
    if (auto e = FirstError(title, account)) return *e;
    out.titleData = *title;
    out.accountInfo = *account;
    // An absent list and a null one both ask for no keys. contains() has to come first, because
    // operator[] on a const json must not be given a missing key.
    if (info.contains("readOnlyDataKeys") && !info["readOnlyDataKeys"].is_null()) {
        const json& keys = info["readOnlyDataKeys"];
        if (!keys.is_array() || keys.size() > 100)
            return ServiceError::BadRequest(std::string(operation) + ": readOnlyDataKeys must be a list of at most 100 keys");
        // One bad key refuses the whole list. The length counts bytes: 64 pass, 65 do not.
        // is_string has to be tested first, since get<std::string> throws on a value of another
        // type.
        for (const json& k : keys) {
            if (!k.is_string() || k.get<std::string>().empty() || k.get<std::string>().size() > 64)
                return ServiceError::BadRequest(std::string(operation) + ": readOnlyDataKeys holds a bad key");
            out.readOnlyKeys.push_back(k.get<std::string>());
        }
    }
    return out;
}

// The title's reserved names and the name the server gives its sparring partner.
std::shared_ptr<const DisplayNameRule> NameRuleOf(const TitleConfig& title, const std::string& sparringPartnerName) {
    std::vector<std::string> reserved = title.reservedDisplayNames;
    reserved.push_back(sparringPartnerName);
    return std::make_shared<const DisplayNameRule>(reserved);
}

}  // namespace

// Keeps a reference to ctx, which therefore has to outlive this object. The name rule is built
// here, so that NameRule() has one to give from the first request on.
AccountOperations::AccountOperations(const ServiceContext& ctx)
    : ctx_(ctx), nameRule_(NameRuleOf(ctx.title, ctx.title.economy.sparringPartnerName)), loginKeys_(ctx.settings.loginKeySecret) {}

// Builds the new rule before taking the lock, so that requests calling NameRule() wait for no more
// than a pointer assignment.
void AccountOperations::ReplaceReservedNames(const TitleConfig& fresh) {
    auto rule = NameRuleOf(fresh, ctx_.title.economy.sparringPartnerName);
    std::lock_guard<std::mutex> lock(nameRuleMutex_);
    nameRule_ = std::move(rule);
}

// Copies the pointer under the lock and lets the caller check names without it; the copy keeps
// that rule alive even if ReplaceReservedNames puts in another meanwhile.
std::shared_ptr<const DisplayNameRule> AccountOperations::NameRule() const {
    std::lock_guard<std::mutex> lock(nameRuleMutex_);
    return nameRule_;
}

// Verifies the token for this id and the current time, then records its nonce so that a second use
// fails. A missing, bad or used token gets the same answer, which does not tell the client which
// it was; a storage failure comes back as its own error.
std::optional<ServiceError> AccountOperations::TokenRefusal(const char* operation, const std::string& id, const json& body) const {
    auto refused = [&] {
        return ServiceError::Unauthorized(std::string(operation) + ": the identity token is missing, expired, used or wrong");
    };
    // Without identity keys in the settings no token can be accepted, so custom id sign-ins and
    // both bindings are refused.
    if (!ctx_.settings.identityKeys || !body.contains("identityToken") || !body["identityToken"].is_string()) return refused();
    const int64_t now = ctx_.clock.Now();
    auto token = ctx_.settings.identityKeys->Verify(id, body["identityToken"].get<std::string>(), now);
    if (!token) return refused();
    auto used = WriteTransaction(ctx_.storage, operation, [&](StoreTransaction& tx) -> Result<Committed> {
        // Dropping the expired nonces on each use keeps them from piling up. The new nonce is
        // tested and recorded in a single step inside the transaction, so two requests with the
        // same token cannot both pass.
        tx.DeleteExpiredTokenNonces(now);
        if (!tx.UseTokenNonce(token->nonce, token->expiresAt)) return refused();
        return Committed{};
    });
    if (!used) return used.error();
    return std::nullopt;
}

// With createAccount left out, an unknown device gets account_not_found rather than a new account.
Reply AccountOperations::SignInWithDeviceId(const json& body) {
    RequestFields f(body, "SignInWithDeviceId");
    auto id = f.Text("deviceId", 1, kMaxIdChars);
    auto model = f.Text("deviceModel", 0, 256, "");
    auto os = f.Text("os", 0, 256, "");
    auto create = f.Bool("createAccount", false);
    auto info = f.Object("infoRequest", true);
    // The results may be dereferenced only after FirstError has found no error among them.
    if (auto e = FirstError(id, model, os, create, info)) return *e;
    return SignIn("SignInWithDeviceId", LoginKind::Device, *id, *create, *info);
}

Reply AccountOperations::SignInWithCustomId(const json& body) {
    RequestFields f(body, "SignInWithCustomId");
    auto id = f.Text("customId", 1, kMaxIdChars);
    auto create = f.Bool("createAccount", false);
    auto info = f.Object("infoRequest", true);
    if (auto e = FirstError(id, create, info)) return *e;
    // Comes after the field checks, so that a request with a malformed field does not use up its
    // token.
    if (auto refusal = TokenRefusal("SignInWithCustomId", *id, body)) return *refusal;
    return SignIn("SignInWithCustomId", LoginKind::Custom, *id, *create, *info);
}

// Finds or makes the account, opens a session and collects the player's data in one transaction,
// then builds the reply from the copies that the transaction handed out.
Reply AccountOperations::SignIn(const char* operation, LoginKind kind, const std::string& loginKey, bool create, const json& infoJson) {
    auto info = ReadInfoRequest(infoJson, operation);
    if (!info) return info.error();
    if (!loginKeys_.HasSecret()) return ServiceError::Internal(std::string(operation) + ": the server has no login key secret");
    const std::string key = loginKeys_.Of(loginKey);
    // The ticket and the time are fixed outside the lambda because it may run twice; both runs
    // then store the same ticket, the one the reply carries.
    std::string ticket = Credentials::NewTicket();
    int64_t now = ctx_.clock.Now();
    const ServiceError lostRace = ServiceError::Conflict("sign_in_race",
                                                         std::string(operation) + ": the login changed meanwhile; try again");
    auto signIn = [&](StoreTransaction& tx) -> Result<SignedIn> {
        auto existing = tx.FindLogin(kind, key);
        if (!existing && !create)
            return ServiceError::NotFound("account_not_found", std::string(operation) + ": no account for this login");
        // A banned account is refused here, before a session is inserted for it.
        if (existing) {
            auto owner = tx.GetAccount(*existing);
            if (owner && owner->banned) return ServiceError::Forbidden(std::string(operation) + ": this account is banned");
        }
        int64_t id = existing ? *existing : PlayerUpkeep::CreatePlayer(tx, ctx_);
        // False means that the key got an owner after FindLogin looked. The second run then finds
        // that login and takes the existing account.
        if (!existing && !tx.InsertLogin(kind, key, id)) return lostRace;
        tx.DeleteExpiredSessions(now);
        std::string ticketHash = Credentials::TicketHash(ticket);
        tx.InsertSession(ticketHash, id, now + ctx_.title.economy.sessionSeconds);
        // Has to follow InsertSession, so that the new session counts too: an account with 16 open
        // sessions briefly has 17, and one is ended. The hash tells the session just opened from
        // the others.
        tx.TrimSessionsOf(id, ticketHash, kMaxSessionsPerAccount);
        auto account = tx.GetAccount(id);
        if (!account) return ServiceError::NotFound("account_not_found", std::string(operation) + ": no account for this login");
        // newlyCreated belongs to the run that succeeded: after a lost race, the second run finds
        // the login and answers false.
        return SignedIn{*account, tx.ReadOnlyData(id), !existing};
    };
    Result<SignedIn> signedIn = WriteTransaction(ctx_.storage, operation, signIn);
    // A login bound meanwhile by another server process is a lost race: sign in to that account.
    if (!signedIn && signedIn.error().code == lostRace.code) signedIn = WriteTransaction(ctx_.storage, operation, signIn);
    if (!signedIn) return signedIn.error();
    const AccountRecord& account = signedIn->account;
    std::map<std::string, std::string>& readOnly = signedIn->readOnly;
    ordered_json data;
    data["playerId"] = account.playerId;
    data["sessionTicket"] = ticket;
    data["newlyCreated"] = signedIn->newlyCreated;
    if (account.displayName) data["displayName"] = *account.displayName;
    ordered_json ro = ordered_json::object();
    // A key the player has no value for is left out of the reply, not sent as null.
    for (const std::string& k : info->readOnlyKeys)
        if (readOnly.count(k)) ro[k] = readOnly[k];
    data["readOnlyData"] = ro;
    // Without the titleData flag the reply still carries the field, as an empty object.
    ordered_json title = ordered_json::object();
    if (info->titleData)
        for (const auto& [k, v] : *ctx_.titleData.Current()) title[k] = v;
    data["titleData"] = title;
    return data;
}

Reply AccountOperations::SetDisplayName(const Caller& caller, const json& body) {
    auto name = RequestFields(body, "SetDisplayName").Text("displayName", 1, kMaxDisplayNameChars);
    if (!name) return name.error();
    if (std::string problem = NameRule()->Problem(*name); !problem.empty()) return ServiceError::BadRequest("SetDisplayName: " + problem);
    // Nothing inside can refuse the change, so a plain Write does, without the error result that
    // WriteTransaction passes on.
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        tx.SetDisplayName(caller.accountId, *name);
        return true;
    });
    if (!status.ok) return StorageFailure(status, "SetDisplayName");
    return ordered_json{{"displayName", *name}};
}

Reply AccountOperations::AttachCustomId(const Caller& caller, const json& body) {
    RequestFields f(body, "AttachCustomId");
    auto id = f.Text("customId", 1, kMaxIdChars);
    auto force = f.Bool("forceLink", false);
    if (auto e = FirstError(id, force)) return *e;
    if (auto refusal = TokenRefusal("AttachCustomId", *id, body)) return *refusal;
    return Attach("AttachCustomId", caller, LoginKind::Custom, *id, *force);
}

// Takes the same steps as AttachCustomId, but the login is looked up and stored as
// LoginKind::Platform.
Reply AccountOperations::AttachPlatformAccount(const Caller& caller, const json& body) {
    RequestFields f(body, "AttachPlatformAccount");
    auto id = f.Text("platformUserId", 1, kMaxIdChars);
    auto force = f.Bool("forceLink", false);
    if (auto e = FirstError(id, force)) return *e;
    if (auto refusal = TokenRefusal("AttachPlatformAccount", *id, body)) return *refusal;
    return Attach("AttachPlatformAccount", caller, LoginKind::Platform, *id, *force);
}

// Binds the login to the caller's account. Without force, a login bound to another account and an
// account already bound to another login of this kind are conflicts; with force both move.
Reply AccountOperations::Attach(const char* operation, const Caller& caller, LoginKind kind, const std::string& loginKey, bool force) {
    if (!loginKeys_.HasSecret()) return ServiceError::Internal(std::string(operation) + ": the server has no login key secret");
    const std::string id = loginKeys_.Of(loginKey);
    auto attached = WriteTransaction(ctx_.storage, operation, [&](StoreTransaction& tx) -> Result<Committed> {
        auto owner = tx.FindLogin(kind, id);
        // Repeating a binding that is already in place succeeds without a change, with or without
        // force.
        if (owner && *owner == caller.accountId) return Committed{};
        auto current = tx.LoginOfAccount(kind, caller.accountId);
        // When both conflicts hold, linked_elsewhere is the one reported, since it is tested
        // first.
        if (!force && owner)
            return ServiceError::Conflict("linked_elsewhere", std::string(operation) + ": the id is bound to another account");
        if (!force && current)
            return ServiceError::Conflict("account_already_linked",
                                          std::string(operation) + ": this account is already bound to another id");
        // The old login goes before the new one comes in, so the account does not end up with two
        // of this kind. With force, if the caller has login A and another account has B, A is
        // deleted and B moves to the caller.
        if (current) tx.DeleteLogin(kind, *current);
        tx.MoveLogin(kind, id, caller.accountId);
        return Committed{};
    });
    if (!attached) return attached.error();
    return ordered_json::object();
}
