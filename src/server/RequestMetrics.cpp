/*
 * Spreads the counting over shards and puts them together only when read. Record touches just the
 * calling thread's shard, so a thread seldom waits for another; Count and AppendPrometheusText
 * lock one shard after another. A reading taken during traffic may therefore mix slightly
 * different moments of different shards.
 */
#include "server/RequestMetrics.h"

#include <fmt/format.h>
#include <atomic>

namespace {
// The shard of the calling thread: threads spread over the shards and keep theirs.
size_t ThreadShard() {
    // Relaxed order is enough: threads need only distinct numbers, and no other data depends on
    // them. The counter is touched once per thread; the 17th thread shares shard 0 with the first.
    static std::atomic<size_t> next{0};
    thread_local const size_t shard = next.fetch_add(1, std::memory_order_relaxed) % RequestMetrics::kShards;
    return shard;
}
}  // namespace

void RequestMetrics::Record(const std::string& operation, int status, double seconds) {
    Shard& shard = shards_[ThreadShard()];
    std::lock_guard<std::mutex> lock(shard.mutex);
    ++shard.counts[{operation, status}];
    Histogram& h = shard.latency[operation];
    // Only the first bound that fits is counted: 0.003 s goes into the 0.005 bucket alone. A
    // request of 12 s fits none and shows up only in count and sum.
    for (size_t i = 0; i < kBucketSeconds.size(); ++i)
        if (seconds <= kBucketSeconds[i]) {
            ++h.buckets[i];
            break;
        }
    ++h.count;
    h.sum += seconds;
}

int64_t RequestMetrics::Count(const std::string& operation, int status) const {
    int64_t n = 0;
    for (const Shard& shard : shards_) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        auto it = shard.counts.find({operation, status});
        if (it != shard.counts.end()) n += it->second;
    }
    return n;
}

void RequestMetrics::AppendPrometheusText(std::string& out) const {
    Counts counts;
    Latencies latency;
    // Sums into local maps, so no lock is held while the text is formatted.
    for (const Shard& shard : shards_) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        for (const auto& [key, n] : shard.counts) counts[key] += n;
        for (const auto& [operation, h] : shard.latency) {
            Histogram& merged = latency[operation];
            for (size_t i = 0; i < kBucketSeconds.size(); ++i) merged.buckets[i] += h.buckets[i];
            merged.count += h.count;
            merged.sum += h.sum;
        }
    }
    out += "# HELP brelvak_requests_total Requests answered, by operation and status.\n# TYPE brelvak_requests_total counter\n";
    for (const auto& [key, n] : counts)
        out += fmt::format("brelvak_requests_total{{operation=\"{}\",status=\"{}\"}} {}\n", key.first, key.second, n);
    out +=
        "# HELP brelvak_request_duration_seconds Time from a request's arrival to its answer.\n"
        "# TYPE brelvak_request_duration_seconds histogram\n";
    for (const auto& [operation, h] : latency) {
        int64_t cumulative = 0;
        for (size_t i = 0; i < kBucketSeconds.size(); ++i) {
            // The text format wants each bucket to include the smaller ones: stored 2, 0, 1 is
            // written as 2, 2, 3.
            cumulative += h.buckets[i];
            out += fmt::format("brelvak_request_duration_seconds_bucket{{operation=\"{}\",le=\"{}\"}} {}\n", operation, kBucketSeconds[i],
                               cumulative);
        }
        // Uses count rather than the running total, which lacks the requests above the last bound.
        out += fmt::format("brelvak_request_duration_seconds_bucket{{operation=\"{}\",le=\"+Inf\"}} {}\n", operation, h.count);
        out += fmt::format("brelvak_request_duration_seconds_sum{{operation=\"{}\"}} {}\n", operation, h.sum);
        out += fmt::format("brelvak_request_duration_seconds_count{{operation=\"{}\"}} {}\n", operation, h.count);
    }
}
