#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

// The service's notion of now, in Unix seconds. Tests use a manual clock to cross days and seasons.
class ServiceClock {
public:
    virtual ~ServiceClock() = default;
    virtual int64_t Now() const = 0;
};

class SystemClock : public ServiceClock {
public:
    int64_t Now() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
};

class ManualClock : public ServiceClock {
public:
    explicit ManualClock(int64_t start) : now_(start) {}
    int64_t Now() const override { return now_.load(); }
    void Set(int64_t t) { now_.store(t); }
    void Advance(int64_t seconds) { now_.fetch_add(seconds); }

private:
    std::atomic<int64_t> now_;
};
