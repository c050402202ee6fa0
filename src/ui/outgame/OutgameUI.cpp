/*
 * Looks each page up anew in the scene and redraws it if found, so callers hold no page pointers.
 */
#include "ui/outgame/OutgameUI.h"

#include "platform/World.h"
#include "ui/outgame/UIPageMain.h"
#include "ui/outgame/UIPageTopBar.h"
#include "ui/outgame/UIPopupOption.h"

void OutgameUI::RefreshTopBar(World& world) {
    if (UIPageTopBar* bar = world.FindObjectOfType<UIPageTopBar>()) bar->Refresh();
}

void OutgameUI::RefreshMainPage(World& world) {
    if (UIPageMain* page = world.FindObjectOfType<UIPageMain>()) page->Refresh();
}

void OutgameUI::RefreshPages(World& world) {
    RefreshTopBar(world);
    RefreshMainPage(world);
}

// The flag and nickname popups call this after a successful save, before they close.
void OutgameUI::RefreshOptionPopupIfOpen(World& world) {
    if (UIPopupOption* option = world.FindObjectOfType<UIPopupOption>()) option->Refresh();
}
