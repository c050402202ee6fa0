#pragma once
#include "ui/UIServices.h"

class World;

// The interface as the outgame flows use it: the shared services (loading canvas, texts, alerts)
// and redrawing the pages the player's data shows on. The pages and the options popup are found
// by type (nothing happens for one that is absent or closed).
class OutgameUI : public UIServices {
public:
    // UIPageTopBar.Refresh and UIPageMain.Refresh of the scene.
    static void RefreshTopBar(World& world);
    static void RefreshMainPage(World& world);
    static void RefreshPages(World& world);
    // UIPopupOption.Refresh when the options popup is open.
    static void RefreshOptionPopupIfOpen(World& world);
};
