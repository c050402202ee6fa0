#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/BackendClient.h"
#include "platform/Log.h"

// What every backend call of the game does with its callbacks: a missing callback is skipped, a
// failure is logged before the caller hears of it, and the lines a server function wrote go to
// the log under the operation's name.
class BackendCall {
public:
    // Which client the calls go to, asked at each call (the client may be set after start-up).
    using ClientSource = std::function<BackendClient*()>;

    // Calls `callback` with `args`, unless it is an unset std::function.
    template <typename F, typename... Args>
    static void Invoke(const F& callback, Args&&... args) {
        if constexpr (std::is_constructible_v<bool, const F&>)
            if (!callback) return;
        callback(std::forward<Args>(args)...);
    }

    // The error callback of a backend call: logs the backend's message, then calls onFailure (when
    // set) with `reasons`, each a value or a function making the value from the BackendError.
    template <typename F, typename... Reasons>
    static BackendClient::ErrorCallback LoggedFailure(F onFailure, Reasons... reasons) {
        return [onFailure = std::move(onFailure), reasons...](const BackendError& error) {
            Log::Error(error.message);
            Invoke(onFailure, ReasonFor(reasons, error)...);
        };
    }

    static void LogServerLines(const char* operation, const std::vector<std::string>& lines);

private:
    template <typename Reason>
    static auto ReasonFor(const Reason& reason, const BackendError& error) {
        if constexpr (std::is_invocable_v<const Reason&, const BackendError&>)
            return reason(error);
        else
            return reason;
    }
};
