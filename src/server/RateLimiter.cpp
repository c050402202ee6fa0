#include "server/RateLimiter.h"

#include <algorithm>

bool RateLimiter::Allow(const std::string& key) {
    if (perSecond_ <= 0) return true;
    Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() >= kMaxKeys) DropFullBuckets(now);
    if (buckets_.size() >= kMaxKeys) buckets_.clear();  // memory stays bounded; the limits start afresh
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    double elapsed = std::chrono::duration<double>(now - b.last).count();
    b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
    b.last = now;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

// A bucket that has refilled completely carries no state worth keeping.
void RateLimiter::DropFullBuckets(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        double elapsed = std::chrono::duration<double>(now - it->second.last).count();
        if (it->second.tokens + elapsed * perSecond_ >= burst_)
            it = buckets_.erase(it);
        else
            ++it;
    }
}
