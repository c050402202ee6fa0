/*
 * Keeps callbacks in a list under increasing integer ids, which Subscribe hands out and
 * Unsubscribe takes back.
 */
#pragma once
#include <functional>
#include <vector>

// A notification with any number of listeners, called synchronously in subscription order.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    int Subscribe(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void Unsubscribe(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    bool HasListeners() const { return !listeners_.empty(); }
    void Invoke(Args... args) const {
        // Walks a copy, so listeners may subscribe or unsubscribe meanwhile: one removed during
        // the call still runs this time, one added waits for the next.
        auto copy = listeners_;
        for (auto& l : copy) l.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};
