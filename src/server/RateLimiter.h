#pragma once
#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

// Token buckets by key (a session or a client address): each key may spend `burst` requests at
// once and regains `perSecond` requests each second. A rate of 0 turns the limiter off.
// At most `maxKeys` buckets are kept: beyond that the least recently used one is dropped. Filling
// the limiter with fresh keys therefore never resets a key in use: it would have to stay untouched
// while `maxKeys` other keys are used.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perSecond, double burst, size_t maxKeys = kMaxKeys) : perSecond_(perSecond), burst_(burst), maxKeys_(maxKeys) {}

    // True when the request may go ahead (and spends one token).
    bool Allow(const std::string& key) { return AllowAt(key, Clock::now()); }
    bool AllowAt(const std::string& key, Clock::time_point now);
    size_t Size() const;

    static constexpr size_t kMaxKeys = 100000;

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
        std::list<std::string>::iterator use;  // place in useOrder_
    };

    double perSecond_;
    double burst_;
    size_t maxKeys_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::list<std::string> useOrder_;  // most recently used first
};
