#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "server/RequestMetrics.h"

// Counters of the service core, safe to update from any thread. Read them one by one (each is
// exact; together they are a near-simultaneous view) or as Prometheus text.
struct ServiceMetrics {
    // Reported battles whose claimed result (fightResultDidWin or the record's "result") differed
    // from the server's re-simulation.
    std::atomic<int64_t> disputedResults{0};
    // Battles re-simulated to the end (with or without a decided result).
    std::atomic<int64_t> resimulations{0};
    // Microseconds spent inside re-simulations, summed over all workers.
    std::atomic<int64_t> resimulationMicros{0};
    // Re-simulations turned away because the queue was full.
    std::atomic<int64_t> resimulationsRejected{0};
    // Battle records refused as malformed or invalid (400) or of another rules version (409).
    std::atomic<int64_t> invalidRecords{0};
    std::atomic<int64_t> outdatedRecords{0};

    // Requests by operation and status, with their latency (recorded by the HTTP front).
    RequestMetrics requests;
    // Connections accepted by the HTTP front and not yet closed (served or waiting for a thread).
    std::atomic<int64_t> openConnections{0};
    // Connections closed at once because their address held its cap of open connections.
    std::atomic<int64_t> connectionsRefused{0};
    // Requests that failed because the player store failed (500), and health checks that found
    // the store not answering.
    std::atomic<int64_t> storageErrors{0};
    std::atomic<int64_t> unhealthyChecks{0};

    void CountResimulation(int64_t micros) {
        resimulations.fetch_add(1, std::memory_order_relaxed);
        resimulationMicros.fetch_add(micros, std::memory_order_relaxed);
    }

    // The counters in the Prometheus text exposition format, names prefixed "brelvak_".
    std::string PrometheusText() const;
};
