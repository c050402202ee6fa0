#pragma once
#include <memory>
#include <utility>

// Keeps a screen's backend callbacks from reaching it after it is gone: a member of the screen
// whose Guard wraps a callback so that it does nothing once the screen has been freed.
class ScreenLifetime {
public:
    ScreenLifetime() : alive_(std::make_shared<bool>(true)) {}
    ~ScreenLifetime() { *alive_ = false; }
    ScreenLifetime(const ScreenLifetime&) = delete;
    ScreenLifetime& operator=(const ScreenLifetime&) = delete;

    template <typename F>
    auto Guard(F callback) const {
        return [alive = alive_, callback = std::move(callback)](auto&&... args) {
            if (*alive) callback(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<bool> alive_;
};
