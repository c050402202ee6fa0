#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "server/ServiceError.h"

class ServiceClock;
class Storage;
class TitleConfig;
struct StorageStatus;

// Settings of the service core that do not belong to the title.
struct ServiceSettings {
    std::string platformKey;  // shared with the platform side; empty: identity tokens are refused
    double sessionRatePerSecond = 20;  // requests per second per session; 0 = no limit
    double sessionBurst = 40;
    double addressRatePerSecond = 200;  // requests per second per peer address; 0 = no limit
    double addressBurst = 400;
    size_t maxBodyBytes = 256 * 1024;
};

// What every operation works with.
struct ServiceContext {
    Storage& storage;
    const TitleConfig& title;
    const ServiceClock& clock;
    const ServiceSettings& settings;
};

// The signed-in player a request acts for.
struct Caller {
    int64_t accountId = 0;
    std::string playerId;
};

using Reply = Result<nlohmann::ordered_json>;

// A storage failure turned into a 500; the detail goes to the server log only.
ServiceError StorageFailure(const StorageStatus& status, const std::string& operation);
