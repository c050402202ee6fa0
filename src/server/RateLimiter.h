#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

// Token buckets by key (a session or a peer address): each key may spend `burst` requests at
// once and regains `perSecond` requests each second. A rate of 0 turns the limiter off.
class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

    // True when the request may go ahead (and spends one token).
    bool Allow(const std::string& key);

    static constexpr size_t kMaxKeys = 100000;  // idle buckets are dropped beyond this

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void DropFullBuckets(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};
