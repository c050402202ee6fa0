#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

// Requests served, by operation and status, and their latency as a histogram per operation.
// Safe to update from any thread: each thread records into one of several shards, each with its
// own lock, so that the threads answering requests (many at once on the IO threads) do not queue
// on one lock; reading merges the shards. Operation names are bounded by the caller (the wire's
// operations plus a few fixed names), so the label sets stay small.
class RequestMetrics {
public:
    // Upper bounds of the latency buckets, in seconds (the Prometheus "le" labels).
    static constexpr std::array<double, 14> kBucketSeconds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                              0.1,    0.25,  0.5,    1,     2.5,  5,     10};
    static constexpr size_t kShards = 16;

    void Record(const std::string& operation, int status, double seconds);
    // Requests counted for one operation and status (0 when none).
    int64_t Count(const std::string& operation, int status) const;

    // Appends brelvak_requests_total{operation,status} and brelvak_request_duration_seconds.
    void AppendPrometheusText(std::string& out) const;

private:
    struct Histogram {
        std::array<int64_t, kBucketSeconds.size()> buckets{};  // not cumulative here
        int64_t count = 0;
        double sum = 0;
    };
    using Counts = std::map<std::pair<std::string, int>, int64_t>;
    using Latencies = std::map<std::string, Histogram>;
    struct alignas(64) Shard {
        mutable std::mutex mutex;
        Counts counts;
        Latencies latency;
    };
    std::array<Shard, kShards> shards_;
};
