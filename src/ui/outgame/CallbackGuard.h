#pragma once
#include <memory>
#include <utility>

// Keeps late callbacks away from a component that is gone. Backend, platform and advertising
// answers arrive frames after the call, possibly after the scene that asked was unloaded; wrap
// every such callback and revoke the guard in OnDestroy:
//
//     server->Login(guard_([this] { OnLogInComplete(); }), guard_([this](const std::string& r) { ... }));
//     void OnDestroy() override { guard_.Revoke(); }
//
// A wrapped callback called after Revoke does nothing.
class CallbackGuard {
public:
    template <typename F>
    auto operator()(F action) const {
        std::weak_ptr<int> alive = alive_;
        return [alive, action = std::move(action)](auto&&... args) mutable {
            if (!alive.expired()) action(std::forward<decltype(args)>(args)...);
        };
    }
    void Revoke() { alive_.reset(); }

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
