/*
 * Takes one request from raw text to a finished JSON answer. Handle does the checks that need no
 * session, then Dispatch passes the request to the hosted account service or finds its row in the
 * operation table, whose access level decides whether Authenticate and EnsureSeason run first.
 * Failures travel back as ServiceError values, and Handle alone turns them into a response. The
 * operation groups share one context built over this object's own members, so the order in which
 * those members are constructed matters.
 */
#include "server/GameService.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "platform/Log.h"
#include "server/Credentials.h"
#include "server/LoginKeyHasher.h"
#include "server/PlatformAccountService.h"
#include "server/PlayerUpkeep.h"
#include "server/RequestFields.h"
#include "server/RequestJson.h"
#include "server/SeasonCalendar.h"
#include "server/ServiceClock.h"
#include "server/Storage.h"
#include "server/TitleConfig.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The title without the units whose template does not load: a unit no battle can place is not
// sold. `say` writes one line for each unit left out.
TitleConfig SoldTitle(const TitleConfig& title, const BattleReferee& referee, bool say) {
    TitleConfig sold = title;
    std::set<std::string> unloadable;
    for (const auto& [characterId, why] : referee.UnloadableUnits()) {
        // The referee knows the units of the title loaded at start, while this title may be a
        // newer one, so a unit it no longer has is skipped.
        if (!title.FindUnit(characterId)) continue;
        if (say) Log::Error("brelvak-server: " + characterId + " is not sold, its template does not load: " + why);
        unloadable.insert(characterId);
    }
    sold.LeaveOutUnits(unloadable);
    return sold;
}

}  // namespace

// One request as an operation sees it; caller is null for the operations served before sign-in.
struct GameService::Call {
    // These are references into the stack frames of Handle and Dispatch, good only until the
    // operation returns; an operation must not keep them.
    const ServiceRequest& request;
    const json& body;
    const Caller* caller;
};

// A game operation: its name on the wire, what runs before it and what runs it.
struct GameService::Operation {
    enum Access {
        kOpen,     // no session: the sign-ins
        kSession,  // the caller's session is checked first
        kSeason,   // the session is checked and a season that ended is closed first (ladder, server functions)
    };
    const char* name;
    Access access;
    Reply (*run)(GameService& service, const Call& call);
};

const GameService::Operation* GameService::FindOperation(const std::string& name) {
    using S = GameService;
    using C = const Call&;
    // Each lambda captures nothing, so it converts to the plain function pointer in
    // Operation::run. A kOpen row must not touch c.caller, which is null there; the other rows may
    // dereference it because Dispatch has authenticated first. Names match exactly, case included.
    static const Operation kOperations[] = {
        {"SignInWithDeviceId", Operation::kOpen, [](S& s, C c) { return s.accounts_.SignInWithDeviceId(c.body); }},
        {"SignInWithCustomId", Operation::kOpen, [](S& s, C c) { return s.accounts_.SignInWithCustomId(c.body); }},
        {"Logout", Operation::kSession, [](S& s, C c) { return s.Logout(c.request); }},
        {"ReadTitleData", Operation::kSession, [](S& s, C c) { return s.players_.ReadTitleData(*c.caller, c.body); }},
        {"ReadCatalog", Operation::kSession, [](S& s, C c) { return s.players_.ReadCatalog(*c.caller, c.body); }},
        {"ReadInventory", Operation::kSession, [](S& s, C c) { return s.players_.ReadInventory(*c.caller, c.body); }},
        {"ReadPlayerReadOnlyData", Operation::kSession, [](S& s, C c) { return s.players_.ReadPlayerReadOnlyData(*c.caller, c.body); }},
        {"WritePlayerData", Operation::kSession, [](S& s, C c) { return s.players_.WritePlayerData(*c.caller, c.body); }},
        {"BuyItem", Operation::kSession, [](S& s, C c) { return s.players_.BuyItem(*c.caller, c.body); }},
        {"RedeemCouponCode", Operation::kSession, [](S& s, C c) { return s.players_.RedeemCouponCode(*c.caller, c.body); }},
        {"SetDisplayName", Operation::kSession, [](S& s, C c) { return s.accounts_.SetDisplayName(*c.caller, c.body); }},
        {"AttachCustomId", Operation::kSession, [](S& s, C c) { return s.accounts_.AttachCustomId(*c.caller, c.body); }},
        {"AttachPlatformAccount", Operation::kSession, [](S& s, C c) { return s.accounts_.AttachPlatformAccount(*c.caller, c.body); }},
        {"CallServerFunction", Operation::kSeason, [](S& s, C c) { return s.functions_.Call(*c.caller, c.body); }},
        {"ReadLeaderboard", Operation::kSeason, [](S& s, C c) { return s.players_.ReadLeaderboard(*c.caller, c.body); }},
        {"ReadLeaderboardAroundPlayer", Operation::kSeason,
         [](S& s, C c) { return s.players_.ReadLeaderboardAroundPlayer(*c.caller, c.body); }},
    };
    auto found = std::find_if(std::begin(kOperations), std::end(kOperations), [&](const Operation& o) { return name == o.name; });
    return found == std::end(kOperations) ? nullptr : &*found;
}

// Members are built in the order the header declares them, not the order written here. The referee
// gets the full title, because it finds which units fail to load; title_ is then filtered with its
// findings, and ctx_ comes after everything it is given and before the three operation groups that
// take it. Moving a declaration in the header can make one of these read a member not yet built.
// The argument `settings` is moved from at once, so the later initializers read settings_.
GameService::GameService(Storage& storage, const TitleConfig& title, const ServiceClock& clock, ServiceSettings settings)
    : settings_(std::move(settings)),
      referee_(title, metrics_, ResimPool::Options{settings_.resimThreads, settings_.resimQueue, {}}),
      title_(SoldTitle(title, referee_, true)),
      titleData_(title_.titleData),
      ctx_{storage, title_, clock, settings_, metrics_, referee_, titleData_, knownSeason_},
      accounts_(ctx_),
      players_(ctx_),
      functions_(ctx_),
      sessionLimiter_(settings_.sessionRatePerSecond, settings_.sessionBurst),
      addressLimiter_(settings_.addressRatePerSecond, settings_.addressBurst) {
    std::string error;
    // Without a login key secret the step is skipped. A failed migration is logged and the service
    // still starts.
    if (!settings_.loginKeySecret.empty() && !LoginKeyHasher::MigrateStore(storage, LoginKeyHasher(settings_.loginKeySecret), &error))
        Log::Error("brelvak-server: " + error);
}

// A store shared by several servers keeps the buckets, so that a client spreading its requests
// over the servers meets one limit; otherwise (or while the store cannot answer) this process's own.
bool GameService::Allow(RateLimiter& local, double perSecond, double burst, const std::string& key) {
    // A rate of zero or less turns the limit off before a bucket is looked at.
    if (perSecond <= 0) return true;
    // An empty optional means there is no shared verdict, and only then is the local bucket
    // charged; a shared false is final.
    if (auto shared = ctx_.storage.SpendSharedToken(key, perSecond, burst)) return *shared;
    return local.Allow(key);
}

// Account service names count even when none is hosted; such a request passes Handle's checks and
// is refused in Dispatch.
bool GameService::IsOperation(const std::string& name) { return FindOperation(name) || PlatformAccountService::IsOperation(name); }

bool GameService::IsLightRead(const std::string& name) {
    return name == "ReadPlayerReadOnlyData" || name == "ReadTitleData" || name == "ReadCatalog";
}

std::string GameService::ErrorBody(const ServiceError& error) {
    return ordered_json{{"error", error.code}, {"message", error.message}}.dump();
}

ServiceResponse GameService::Handle(const ServiceRequest& request) {
    auto fail = [](const ServiceError& e) { return ServiceResponse{e.status, ErrorBody(e), {}}; };
    // The name comes from the client, so the message repeats at most 64 characters of it.
    if (!IsOperation(request.operation))
        return fail(ServiceError::NotFound("operation_not_found", "no operation named " + request.operation.substr(0, 64)));
    if (request.body.size() > settings_.maxBodyBytes) return fail(ServiceError::TooLarge(request.operation + ": the body is too large"));
    // The address pays its token before the body is scanned or parsed, so a flood costs little
    // work. Unknown names and oversized bodies are refused earlier and spend no token.
    if (!Allow(addressLimiter_, settings_.addressRatePerSecond, settings_.addressBurst, "a:" + request.peer))
        return fail(ServiceError::TooMany(request.operation + ": too many requests from this address"));
    // Depth is measured on the raw text, because the parser must not be given a deeply nested body
    // at all.
    if (RequestFields::NestingDepth(request.body) > RequestFields::kMaxDepth)
        return fail(ServiceError::BadRequest(request.operation + ": the body is nested too deeply"));
    // An empty body counts as {}, so operations without arguments may send nothing; "[1]" parses
    // but is refused as it is not an object.
    json body = request.body.empty() ? json::object() : RequestJson::Parse(request.body);
    if (body.is_discarded() || !body.is_object())
        return fail(ServiceError::BadRequest(request.operation + ": the body is not a JSON object"));
    // A placeholder only: either Dispatch or the catch block replaces it.
    Reply reply = ServiceError::Internal("unhandled");
    std::string playerId;
    try {
        reply = Dispatch(request, body, playerId);
    } catch (const std::exception& e) {
        // The exception's text goes to the log; the client is told only of an internal failure.
        Log::Error("brelvak-server: " + request.operation + ": " + e.what());
        reply = ServiceError::Internal(request.operation + ": internal failure");
    }
    // Placed after the catch so that refusals and exceptions release the snapshot too.
    ctx_.storage.EndHeldRead();  // the session check's snapshot, when the operation did not read in it
    if (!reply) {
        if (reply.error().code == "storage_failure") metrics_.storageErrors.fetch_add(1, std::memory_order_relaxed);
        ServiceResponse refused = fail(reply.error());
        // Set once the session check has passed, so a refusal after it still names the player.
        refused.playerId = playerId;
        return refused;
    }
    // Operations without a session check leave playerId empty, so it is taken from the reply, if
    // there, before the next line moves the reply away.
    if (playerId.empty() && reply->contains("playerId") && (*reply)["playerId"].is_string()) playerId = (*reply)["playerId"];
    return {200, ordered_json{{"data", std::move(*reply)}}.dump(), playerId};
}

void GameService::ReplaceTitleData(const TitleConfig& fresh) {
    // Only the titleData part of the filtered copy is kept; title_ stays as it was. The units left
    // out were logged at start and are not logged again.
    titleData_.Replace(SoldTitle(fresh, referee_, false).titleData);
    accounts_.ReplaceReservedNames(fresh);
}

StorageStatus GameService::Health() {
    StorageStatus status = ctx_.storage.Check();
    // The account service is asked only when the player store is well, so a fault of the store is
    // the one reported.
    if (status.ok && accountService_)
        if (std::string fault = accountService_->Fault(); !fault.empty()) status = {false, fault, true};
    if (!status.ok) metrics_.unhealthyChecks.fetch_add(1, std::memory_order_relaxed);
    return status;
}

// Ends the caller's own session: its ticket is refused from now on.
Reply GameService::Logout(const ServiceRequest& request) {
    // Sessions are found by the ticket's hash, so this must be the same hash Authenticate looks
    // up.
    std::string hash = Credentials::TicketHash(request.sessionTicket);
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        tx.DeleteSession(hash);
        return true;
    });
    if (!status.ok) return StorageFailure(status, "Logout");
    return ordered_json::object();
}

Result<Caller> GameService::Authenticate(const ServiceRequest& request) {
    // The length is bounded before the ticket is hashed.
    if (request.sessionTicket.empty() || request.sessionTicket.size() > 256)
        return ServiceError::Unauthorized(request.operation + ": no session ticket; sign in first");
    std::string hash = Credentials::TicketHash(request.sessionTicket);
    // Charged before the store lookup, so repeating one ticket, even an unknown one, is limited
    // without reading sessions. The prefixes "s:" and "a:" keep session and address buckets apart
    // in a shared store.
    if (!Allow(sessionLimiter_, settings_.sessionRatePerSecond, settings_.sessionBurst, "s:" + hash))
        return ServiceError::TooMany(request.operation + ": too many requests in this session");
    std::optional<AccountRecord> account;
    // The snapshot may stay open for the operation's own first read (see Handle).
    StorageStatus status = ctx_.storage.FindSessionAccount(hash, ctx_.clock.Now(), account);
    // A store failure is reported as such and not as a bad session, which would tell the client to
    // sign in again.
    if (!status.ok) return StorageFailure(status, request.operation);
    if (!account) return ServiceError::Unauthorized(request.operation + ": the session is unknown or has expired");
    if (account->banned) return ServiceError::Forbidden(request.operation + ": this account is banned");
    return Caller{account->id, account->playerId};
}

// The ladder and the season functions see the current season: a season that ended is closed
// before anything reads ratings.
void GameService::EnsureSeason() {
    int64_t season = SeasonCalendar::SeasonOf(ctx_.clock.Now());
    // The usual path, without a write transaction. knownSeason_ starts at INT64_MIN, so the first
    // call after start goes on to the write. If 41 is known and the clock says 42, the roll runs
    // and 42 is stored; later calls return here until 43. Several threads may get past this line
    // together, each with its own transaction.
    if (knownSeason_.load() >= season) return;
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        return true;
    });
    // After a failed write the old value stays, so the next ladder or server function request
    // tries again; the current request goes on regardless.
    if (status.ok) knownSeason_.store(season);
}

Reply GameService::Dispatch(const ServiceRequest& request, const json& body, std::string& playerId) {
    const std::string& op = request.operation;
    if (PlatformAccountService::IsOperation(op)) {
        if (!accountService_) return ServiceError::NotFound("operation_not_found", op + ": this server hosts no account service");
        // The account service gets the ticket as sent; no game session is checked and playerId
        // stays empty.
        return accountService_->Handle(op, body, request.sessionTicket, request.peer);
    }
    const Operation* operation = FindOperation(op);
    if (!operation) return ServiceError::NotFound("operation_not_found", "no operation named " + op);
    if (operation->access == Operation::kOpen) return operation->run(*this, {request, body, nullptr});
    auto caller = Authenticate(request);
    if (!caller) return caller.error();
    // Written before the operation runs, so that Handle has it even when the operation throws.
    playerId = caller->playerId;
    if (operation->access == Operation::kSeason) EnsureSeason();
    return operation->run(*this, {request, body, &*caller});
}
