/*
 * Refills buckets lazily, when their key is next asked for, so no timer is needed. The map finds a
 * bucket and the list ranks keys by use; both change under one mutex and hold the same keys.
 */
#include "server/RateLimiter.h"

#include <algorithm>

bool RateLimiter::AllowAt(const std::string& key, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        // At least 1, so the list has a back to drop.
        if (buckets_.size() >= std::max<size_t>(1, maxKeys_)) {
            // The least recently used bucket has refilled the longest; dropping it loses the least.
            buckets_.erase(useOrder_.back());
            useOrder_.pop_back();
        }
        useOrder_.push_front(key);
        it = buckets_.emplace(key, Bucket{burst_, now, useOrder_.begin()}).first;
    } else {
        useOrder_.splice(useOrder_.begin(), useOrder_, it->second.use);
    }
    Bucket& b = it->second;
    double elapsed = std::chrono::duration<double>(now - b.last).count();
    // With burst 5 and rate 2, an empty bucket holds 3 tokens after 1.5 s.
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * perSecond_);
    b.last = now;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

size_t RateLimiter::Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return buckets_.size();
}
