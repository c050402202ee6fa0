/*
 * Forwards the screens' common requests to the UI manager and the localisation service. The
 * loading canvas is looked up through the given world, whereas alerts go through the global
 * UIManager instance and are logged and dropped when there is none.
 */
#include "ui/outgame/screens/ScreenSupport.h"

#include "platform/LocalizationService.h"
#include "platform/World.h"
#include "ui/UIManager.h"

void ScreenSupport::ShowLoading(World& world) { UIManager::SetCanvasShowingIn(world, UIManager::kLoadingCanvas, true); }

void ScreenSupport::HideLoading(World& world) { UIManager::SetCanvasShowingIn(world, UIManager::kLoadingCanvas, false); }

std::string ScreenSupport::Localized(const std::string& key) { return LocalizationService::Instance()->Get(key); }

std::string ScreenSupport::Number(long long value) { return LocalizationService::Instance()->Number(value); }

std::string ScreenSupport::LocalizedFormat(const std::string& key, const std::vector<std::string>& args) {
    return LocalizationService::Instance()->Format(key, args);
}

void ScreenSupport::ShowAlert(const std::string& text, std::function<void()> onAccept) {
    UIManager* ui = UIManager::Instance();
    // Without a manager onAccept is never run, so callers must not rely on it for essential
    // cleanup.
    if (!ui) {
        Log::Warning("ScreenSupport.ShowAlert: no UIManager for the alert \"" + text + "\"");
        return;
    }
    ui->ShowAlert(text, std::move(onAccept), nullptr, false);
}

void ScreenSupport::Confirm(const std::string& text, std::function<void()> onAccept) {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Warning("ScreenSupport.Confirm: no UIManager for the question \"" + text + "\"");
        return;
    }
    // The cancel callback is empty but not null, which is what sets this call apart from the one
    // in ShowAlert.
    ui->ShowAlert(text, std::move(onAccept), [] {}, false);
}
