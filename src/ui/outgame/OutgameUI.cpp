#include "ui/outgame/OutgameUI.h"

#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/UIManager.h"
#include "ui/UIPopup.h"
#include "ui/outgame/UIPageMain.h"
#include "ui/outgame/UIPageTopBar.h"
#include "ui/outgame/UIPopupOption.h"

void OutgameUI::ShowLoading(World& world) { UIManager::SetCanvasShowingIn(world, UIManager::kLoadingCanvas, true); }
void OutgameUI::HideLoading(World& world) { UIManager::SetCanvasShowingIn(world, UIManager::kLoadingCanvas, false); }
bool OutgameUI::IsLoadingShowing(World& world) { return UIManager::IsCanvasShowingIn(world, UIManager::kLoadingCanvas); }
bool OutgameUI::IsFadeShowing(World& world) { return UIManager::IsCanvasShowingIn(world, UIManager::kFadeCanvas); }

bool OutgameUI::IsAnyPopupOpen(World& world) { return world.FindObjectOfType<UIPopup>() != nullptr; }

void OutgameUI::AlertLocalized(const std::string& key, std::function<void()> onAccept, std::function<void()> onCancel) {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Warning("OutgameUI.AlertLocalized: no UIManager for the alert " + key);
        return;
    }
    ui->ShowAlertLocalized(key, std::move(onAccept), std::move(onCancel));
}

void OutgameUI::Alert(const std::string& text, std::function<void()> onAccept, std::function<void()> onCancel, bool isOverFade) {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Warning("OutgameUI.Alert: no UIManager for the alert \"" + text + "\"");
        return;
    }
    ui->ShowAlert(text, std::move(onAccept), std::move(onCancel), isOverFade);
}

std::string OutgameUI::Localized(const std::string& key) { return LocalizationService::Instance()->Get(key); }

std::string OutgameUI::LocalizedFormat(const std::string& key, const std::vector<std::string>& args) {
    return LocalizationService::Instance()->Format(key, args);
}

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

void OutgameUI::RefreshOptionPopupIfOpen(World& world) {
    if (UIPopupOption* option = world.FindObjectOfType<UIPopupOption>()) option->Refresh();
}
