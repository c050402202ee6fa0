#include "server/RequestMetrics.h"

#include <fmt/format.h>

void RequestMetrics::Record(const std::string& operation, int status, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[{operation, status}];
    Histogram& h = latency_[operation];
    for (size_t i = 0; i < kBucketSeconds.size(); ++i)
        if (seconds <= kBucketSeconds[i]) {
            ++h.buckets[i];
            break;
        }
    ++h.count;
    h.sum += seconds;
}

int64_t RequestMetrics::Count(const std::string& operation, int status) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find({operation, status});
    return it == counts_.end() ? 0 : it->second;
}

void RequestMetrics::AppendPrometheusText(std::string& out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    out += "# HELP brelvak_requests_total Requests answered, by operation and status.\n# TYPE brelvak_requests_total counter\n";
    for (const auto& [key, n] : counts_)
        out += fmt::format("brelvak_requests_total{{operation=\"{}\",status=\"{}\"}} {}\n", key.first, key.second, n);
    out += "# HELP brelvak_request_duration_seconds Time from a request's arrival to its answer.\n"
           "# TYPE brelvak_request_duration_seconds histogram\n";
    for (const auto& [operation, h] : latency_) {
        int64_t cumulative = 0;
        for (size_t i = 0; i < kBucketSeconds.size(); ++i) {
            cumulative += h.buckets[i];
            out += fmt::format("brelvak_request_duration_seconds_bucket{{operation=\"{}\",le=\"{}\"}} {}\n", operation,
                               kBucketSeconds[i], cumulative);
        }
        out += fmt::format("brelvak_request_duration_seconds_bucket{{operation=\"{}\",le=\"+Inf\"}} {}\n", operation, h.count);
        out += fmt::format("brelvak_request_duration_seconds_sum{{operation=\"{}\"}} {}\n", operation, h.sum);
        out += fmt::format("brelvak_request_duration_seconds_count{{operation=\"{}\"}} {}\n", operation, h.count);
    }
}
