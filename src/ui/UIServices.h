#pragma once
#include <functional>
#include <string>
#include <vector>

class World;

// What every part of the interface does besides building widgets: the loading canvas while it
// waits, localised texts and numbers, and alerts with localised or fixed texts. An alert asked
// for while the scene has no UIManager is logged instead.
class UIServices {
public:
    static void ShowLoading(World& world);
    static void HideLoading(World& world);
    static bool IsLoadingShowing(World& world);
    static bool IsFadeShowing(World& world);
    // True while any popup (alerts too) is active: open, opening or closing.
    static bool IsAnyPopupOpen(World& world);

    static std::string Localized(const std::string& key);
    static std::string LocalizedFormat(const std::string& key, const std::vector<std::string>& args);
    // A whole number as the player's language writes it (ICU: 12,500).
    static std::string Number(long long value);

    // An alert on the "Popup Canvas" with the localised text of key; a cancel action makes it the
    // two-button alert.
    static void AlertLocalized(const std::string& key, std::function<void()> onAccept = {}, std::function<void()> onCancel = {});
    // The same with a text as it stands; isOverFade puts it on the "Popup Canvas Over Fade".
    static void Alert(const std::string& text, std::function<void()> onAccept = {}, std::function<void()> onCancel = {},
                      bool isOverFade = false);
    // A two-button question: onAccept runs on its accept button only; cancelling does nothing.
    static void Confirm(const std::string& text, std::function<void()> onAccept);
};
