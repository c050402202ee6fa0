#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

// The title data handed to clients (key -> text: versions, maintenance flag, prices), replaceable
// while the server runs (SIGHUP re-reads the title folder). Readers hold a snapshot; a replacement
// never changes a snapshot already handed out.
class LiveTitleData {
public:
    using Data = std::map<std::string, std::string>;

    explicit LiveTitleData(Data initial) : current_(std::make_shared<const Data>(std::move(initial))) {}

    std::shared_ptr<const Data> Current() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return current_;
    }
    void Replace(Data fresh) {
        auto next = std::make_shared<const Data>(std::move(fresh));
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = std::move(next);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Data> current_;
};
