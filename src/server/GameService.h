#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "server/AccountOperations.h"
#include "server/BattleReferee.h"
#include "server/LiveTitleData.h"
#include "server/PlayerOperations.h"
#include "server/RateLimiter.h"
#include "server/ServerFunctions.h"
#include "server/ServiceContext.h"
#include "server/ServiceMetrics.h"
#include "server/Storage.h"
#include "server/TitleConfig.h"

// One request of the wire contract: POST /v1/<operation> with a JSON body.
struct ServiceRequest {
    std::string operation;
    std::string body;
    std::string sessionTicket;  // from "Authorization: Bearer <ticket>"; empty when absent
    std::string peer;           // the caller's address, for the rate limit
};

struct ServiceResponse {
    int status = 200;
    std::string body;      // {"data": {...}} or {"error": code, "message": text}
    std::string playerId;  // the signed-in player the request acted for, when known (for the access log)
};

// The service core: the same for the HTTP server and the embedded backend. Checks size, JSON,
// session and rate limits, then runs the operation. Safe to call from many threads at once.
class PlatformAccountService;

class GameService {
public:
    GameService(Storage& storage, const TitleConfig& title, const ServiceClock& clock, ServiceSettings settings);

    ServiceResponse Handle(const ServiceRequest& request);
    // Whether the player store answers and keeps writes, and the hosted account store keeps them
    // too (GET /health).
    StorageStatus Health();
    // Serves the account service's operations (PlatformAccountService::IsOperation) beside the
    // game's; without one they are unknown operations. `accounts` must outlive this service.
    void HostAccountService(PlatformAccountService* accounts) { accountService_ = accounts; }
    // Hands out the title data of `fresh` and refuses its reserved display names from now on (the
    // rest of the title stays as loaded at start). Units whose template does not load are neither
    // sold nor handed out in the title data (their template is read at start only).
    void ReplaceTitleData(const TitleConfig& fresh);

    static std::string ErrorBody(const ServiceError& error);
    static bool IsOperation(const std::string& name);
    // Operations that check the session and read the store once, and never write nor wait for
    // anything else (a re-simulation, another service): ReadTitleData, ReadCatalog,
    // ReadPlayerReadOnlyData.
    static bool IsLightRead(const std::string& name);

    const ServiceContext& Context() const { return ctx_; }
    ServiceMetrics& Metrics() { return metrics_; }

private:
    struct Call;
    struct Operation;
    // The game's operations by name (the account service's are PlatformAccountService's); null for
    // an unknown name.
    static const Operation* FindOperation(const std::string& name);

    Reply Dispatch(const ServiceRequest& request, const nlohmann::json& body, std::string& playerId);
    Reply Logout(const ServiceRequest& request);
    Result<Caller> Authenticate(const ServiceRequest& request);
    void EnsureSeason();
    bool Allow(RateLimiter& local, double perSecond, double burst, const std::string& key);

    ServiceSettings settings_;
    ServiceMetrics metrics_;
    BattleReferee referee_;
    TitleConfig title_;  // the title as sold: without the units no battle can place
    LiveTitleData titleData_;
    std::atomic<int64_t> knownSeason_{INT64_MIN};
    ServiceContext ctx_;
    AccountOperations accounts_;
    PlayerOperations players_;
    ServerFunctions functions_;
    RateLimiter sessionLimiter_;
    RateLimiter addressLimiter_;
    PlatformAccountService* accountService_ = nullptr;
};
