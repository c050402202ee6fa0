#pragma once
#include <functional>
#include <string>
#include <vector>

class World;

// The few things every outgame flow does with the interface: the loading canvas while it waits,
// alerts with localised or fixed texts, and redrawing the pages the player's data shows on. The
// pages and the options popup are found by type (nothing happens for one that is absent or closed).
class OutgameUI {
public:
    static void ShowLoading(World& world);
    static void HideLoading(World& world);
    static bool IsLoadingShowing(World& world);
    static bool IsFadeShowing(World& world);
    // True while any popup (alerts too) is active: open, opening or closing.
    static bool IsAnyPopupOpen(World& world);

    // An alert on the "Popup Canvas" with the localised text of key; a cancel action makes it the
    // two-button alert. Logged when the scene has no UIManager.
    static void AlertLocalized(const std::string& key, std::function<void()> onAccept = {}, std::function<void()> onCancel = {});
    // The same with a text as it stands; isOverFade puts it on the "Popup Canvas Over Fade".
    static void Alert(const std::string& text, std::function<void()> onAccept = {}, std::function<void()> onCancel = {},
                      bool isOverFade = false);
    static std::string Localized(const std::string& key);
    static std::string LocalizedFormat(const std::string& key, const std::vector<std::string>& args);

    // UIPageTopBar.Refresh and UIPageMain.Refresh of the scene.
    static void RefreshTopBar(World& world);
    static void RefreshMainPage(World& world);
    static void RefreshPages(World& world);
    // UIPopupOption.Refresh when the options popup is open.
    static void RefreshOptionPopupIfOpen(World& world);
};
