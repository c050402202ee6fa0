#include "server/GameService.h"

#include <set>

#include "platform/Log.h"
#include "server/Credentials.h"
#include "server/LoginKeyHasher.h"
#include "server/PlatformAccountService.h"
#include "server/PlayerUpkeep.h"
#include "server/RequestFields.h"
#include "server/SeasonCalendar.h"
#include "server/ServiceClock.h"
#include "server/Storage.h"
#include "server/TitleConfig.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {
const std::set<std::string> kOperations = {
    "SignInWithDeviceId", "SignInWithCustomId", "ReadTitleData",   "ReadCatalog",      "ReadInventory",
    "ReadPlayerReadOnlyData", "WritePlayerData", "CallServerFunction", "BuyItem",       "RedeemCouponCode",
    "SetDisplayName",     "AttachCustomId",     "AttachPlatformAccount", "ReadLeaderboard", "ReadLeaderboardAroundPlayer",
    "Logout", "PlatformCreateAccount", "PlatformSignIn", "PlatformIdentityToken", "PlatformSignOut"};
}  // namespace

GameService::GameService(Storage& storage, const TitleConfig& title, const ServiceClock& clock, ServiceSettings settings)
    : settings_(std::move(settings)),
      referee_(title, metrics_, ResimPool::Options{settings_.resimThreads, settings_.resimQueue, {}}),
      titleData_(title.titleData),
      ctx_{storage, title, clock, settings_, metrics_, referee_, titleData_},
      accounts_(ctx_),
      players_(ctx_),
      functions_(ctx_),
      sessionLimiter_(settings_.sessionRatePerSecond, settings_.sessionBurst),
      addressLimiter_(settings_.addressRatePerSecond, settings_.addressBurst) {
    std::string error;
    if (!settings_.loginKeySecret.empty() && !LoginKeyHasher::MigrateStore(storage, LoginKeyHasher(settings_.loginKeySecret), &error))
        Log::Error("brelvak-server: " + error);
}

// A store shared by several servers keeps the buckets, so that a client spreading its requests
// over the servers meets one limit; otherwise (or while the store cannot answer) this process's own.
bool GameService::Allow(RateLimiter& local, double perSecond, double burst, const std::string& key) {
    if (perSecond <= 0) return true;
    if (auto shared = ctx_.storage.SpendSharedToken(key, perSecond, burst)) return *shared;
    return local.Allow(key);
}

bool GameService::IsOperation(const std::string& name) { return kOperations.count(name) > 0; }

bool GameService::IsLightRead(const std::string& name) {
    return name == "ReadPlayerReadOnlyData" || name == "ReadTitleData" || name == "ReadCatalog";
}

std::string GameService::ErrorBody(const ServiceError& error) {
    return ordered_json{{"error", error.code}, {"message", error.message}}.dump();
}

ServiceResponse GameService::Handle(const ServiceRequest& request) {
    auto fail = [](const ServiceError& e) { return ServiceResponse{e.status, ErrorBody(e), {}}; };
    if (!IsOperation(request.operation)) return fail(ServiceError::NotFound("operation_not_found", "no operation named " + request.operation.substr(0, 64)));
    if (request.body.size() > settings_.maxBodyBytes) return fail(ServiceError::TooLarge(request.operation + ": the body is too large"));
    if (!Allow(addressLimiter_, settings_.addressRatePerSecond, settings_.addressBurst, "a:" + request.peer)) return fail(ServiceError::TooMany(request.operation + ": too many requests from this address"));
    if (RequestFields::NestingDepth(request.body) > RequestFields::kMaxDepth)
        return fail(ServiceError::BadRequest(request.operation + ": the body is nested too deeply"));
    json body = request.body.empty() ? json::object() : json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return fail(ServiceError::BadRequest(request.operation + ": the body is not a JSON object"));
    Reply reply = ServiceError::Internal("unhandled");
    std::string playerId;
    try {
        reply = Dispatch(request, body, playerId);
    } catch (const std::exception& e) {
        Log::Error("brelvak-server: " + request.operation + ": " + e.what());
        reply = ServiceError::Internal(request.operation + ": internal failure");
    }
    ctx_.storage.EndHeldRead();  // the session check's snapshot, when the operation did not read in it
    if (!reply) {
        if (reply.error().code == "storage_failure") metrics_.storageErrors.fetch_add(1, std::memory_order_relaxed);
        ServiceResponse refused = fail(reply.error());
        refused.playerId = playerId;
        return refused;
    }
    if (playerId.empty() && reply->contains("playerId") && (*reply)["playerId"].is_string()) playerId = (*reply)["playerId"];
    return {200, ordered_json{{"data", std::move(*reply)}}.dump(), playerId};
}

void GameService::ReplaceTitleData(const TitleConfig& fresh) { titleData_.Replace(fresh.titleData); }

StorageStatus GameService::Health() {
    StorageStatus status = ctx_.storage.Check();
    if (!status.ok) metrics_.unhealthyChecks.fetch_add(1, std::memory_order_relaxed);
    return status;
}

// Ends the caller's own session: its ticket is refused from now on.
Reply GameService::Logout(const ServiceRequest& request) {
    std::string hash = Credentials::TicketHash(request.sessionTicket);
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        tx.DeleteSession(hash);
        return true;
    });
    if (!status.ok) return StorageFailure(status, "Logout");
    return ordered_json::object();
}

Result<Caller> GameService::Authenticate(const ServiceRequest& request) {
    if (request.sessionTicket.empty() || request.sessionTicket.size() > 256)
        return ServiceError::Unauthorized(request.operation + ": no session ticket; sign in first");
    std::string hash = Credentials::TicketHash(request.sessionTicket);
    if (!Allow(sessionLimiter_, settings_.sessionRatePerSecond, settings_.sessionBurst, "s:" + hash)) return ServiceError::TooMany(request.operation + ": too many requests in this session");
    std::optional<AccountRecord> account;
    // The snapshot stays open for the operation's own first read (see Handle).
    StorageStatus status = ctx_.storage.ReadAndHold([&](StoreTransaction& tx) {
        auto id = tx.FindSession(hash, ctx_.clock.Now());
        if (id) account = tx.GetAccount(*id);
    });
    if (!status.ok) return StorageFailure(status, request.operation);
    if (!account) return ServiceError::Unauthorized(request.operation + ": the session is unknown or has expired");
    if (account->banned) return ServiceError::Forbidden(request.operation + ": this account is banned");
    return Caller{account->id, account->playerId};
}

// The ladder and the season functions see the current season: a season that ended is closed
// before anything reads ratings.
void GameService::EnsureSeason() {
    int64_t season = SeasonCalendar::SeasonOf(ctx_.clock.Now());
    if (knownSeason_.load() == season) return;
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        return true;
    });
    if (status.ok) knownSeason_.store(season);
}

Reply GameService::Dispatch(const ServiceRequest& request, const json& body, std::string& playerId) {
    const std::string& op = request.operation;
    if (PlatformAccountService::IsOperation(op)) {
        if (!accountService_) return ServiceError::NotFound("operation_not_found", op + ": this server hosts no account service");
        return accountService_->Handle(op, body, request.sessionTicket, request.peer);
    }
    if (op == "SignInWithDeviceId") return accounts_.SignInWithDeviceId(body);
    if (op == "SignInWithCustomId") return accounts_.SignInWithCustomId(body);
    auto caller = Authenticate(request);
    if (!caller) return caller.error();
    const Caller& c = *caller;
    playerId = c.playerId;
    if (op == "Logout") return Logout(request);
    if (op == "ReadTitleData") return players_.ReadTitleData(c, body);
    if (op == "ReadCatalog") return players_.ReadCatalog(c, body);
    if (op == "ReadInventory") return players_.ReadInventory(c, body);
    if (op == "ReadPlayerReadOnlyData") return players_.ReadPlayerReadOnlyData(c, body);
    if (op == "WritePlayerData") return players_.WritePlayerData(c, body);
    if (op == "BuyItem") return players_.BuyItem(c, body);
    if (op == "RedeemCouponCode") return players_.RedeemCouponCode(c, body);
    if (op == "SetDisplayName") return accounts_.SetDisplayName(c, body);
    if (op == "AttachCustomId") return accounts_.AttachCustomId(c, body);
    if (op == "AttachPlatformAccount") return accounts_.AttachPlatformAccount(c, body);
    EnsureSeason();
    if (op == "CallServerFunction") return functions_.Call(c, body);
    if (op == "ReadLeaderboard") return players_.ReadLeaderboard(c, body);
    if (op == "ReadLeaderboardAroundPlayer") return players_.ReadLeaderboardAroundPlayer(c, body);
    return ServiceError::NotFound("operation_not_found", "no operation named " + op);
}
