#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/ServiceError.h"

class BattleReferee;
class IdentityTokenVerifier;
class LiveTitleData;
class ServiceClock;
class Storage;
class TitleConfig;
struct ServiceMetrics;
struct StorageStatus;

// Settings of the service core that do not belong to the title.
struct ServiceSettings {
    // The public keys identity tokens are accepted from (the account service's, during a key change
    // also the one it replaces); null or none: every identity token is refused.
    std::shared_ptr<const IdentityTokenVerifier> identityKeys;
    // The secret under which the store keeps login keys as keyed hashes (LoginKeyHasher); without
    // one no device or custom id signs in.
    std::string loginKeySecret;
    double sessionRatePerSecond = 20;  // requests per second per session; 0 = no limit
    double sessionBurst = 40;
    double addressRatePerSecond = 200;  // requests per second per peer address; 0 = no limit
    double addressBurst = 400;
    size_t maxBodyBytes = 256 * 1024;
    int resimThreads = 0;   // battles re-simulated at once; 0: the machine's hardware concurrency
    size_t resimQueue = 0;  // battles waiting for a re-simulation thread; 0: 4 per thread
};

// What every operation works with.
struct ServiceContext {
    Storage& storage;
    const TitleConfig& title;
    const ServiceClock& clock;
    const ServiceSettings& settings;
    ServiceMetrics& metrics;
    BattleReferee& referee;          // seeds, maps and opponents handed out; reported battles checked and refought
    const LiveTitleData& titleData;  // title.titleData as last (re-)read; use this, not title.titleData
    // The latest season this process has found in the store (or stored there itself): no season
    // roll is due before it ends. Seasons in the store only ever move forward.
    std::atomic<int64_t>& knownSeason;
};

// The signed-in player a request acts for.
struct Caller {
    int64_t accountId = 0;
    std::string playerId;
};

using Reply = Result<nlohmann::ordered_json>;

// A storage failure turned into a 500; the detail goes to the server log only.
ServiceError StorageFailure(const StorageStatus& status, const std::string& operation);
