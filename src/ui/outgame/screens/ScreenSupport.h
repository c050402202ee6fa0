#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

class World;

// The services the outgame screens share: the loading canvas, localised texts, alerts and the hooks.
class ScreenSupport {
public:
    static void ShowLoading(World& world);
    static void HideLoading(World& world);

    static std::string Localized(const std::string& key);
    static std::string LocalizedFormat(const std::string& key, const std::vector<std::string>& args);
    // A whole number as the player's language writes it (ICU: 12,500).
    static std::string Number(long long value);

    // A one-button alert on the "Popup Canvas"; onAccept may be empty. Logged when there is no
    // UIManager to show it.
    static void ShowAlert(const std::string& text, std::function<void()> onAccept = nullptr);
    static void ShowAlertLocalized(const std::string& key) { ShowAlert(Localized(key)); }
    // A two-button alert: onAccept runs on its accept button only; cancelling does nothing.
    static void Confirm(const std::string& text, std::function<void()> onAccept);

    // Calls the hook with the arguments; false (and a warning naming `where`) when it is not set.
    template <typename Signature, typename... Args>
    static bool CallHook(const std::shared_ptr<OutgameScreenHooks>& hooks, std::function<Signature> OutgameScreenHooks::*hook,
                         const char* where, Args&&... args) {
        if (!hooks || !((*hooks).*hook)) {
            Log::Warning(std::string(where) + ": the outgame hook is not set");
            return false;
        }
        ((*hooks).*hook)(std::forward<Args>(args)...);
        return true;
    }
};
