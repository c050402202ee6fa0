/*
 * Forwards interface requests to UIManager and LocalizationService and keeps no state itself. The
 * canvas calls use UIManager's static lookups and need only a world, while alerts need a live
 * manager. Callbacks are moved on towards the alert; without a manager they are dropped uncalled.
 */
#include "ui/UIServices.h"

#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/UIManager.h"
#include "ui/UIPopup.h"

// Calls are not counted: one HideLoading ends the display however often ShowLoading ran.
void UIServices::ShowLoading(World& world) { UIManager::SetCanvasShowingIn(world, UIManager::kLoadingCanvas, true); }
void UIServices::HideLoading(World& world) { UIManager::SetCanvasShowingIn(world, UIManager::kLoadingCanvas, false); }
bool UIServices::IsLoadingShowing(World& world) { return UIManager::IsCanvasShowingIn(world, UIManager::kLoadingCanvas); }
bool UIServices::IsFadeShowing(World& world) { return UIManager::IsCanvasShowingIn(world, UIManager::kFadeCanvas); }

// A closed popup can remain in the world with its object inactive, so this answer relies on
// FindObjectOfType passing over inactive objects.
bool UIServices::IsAnyPopupOpen(World& world) { return world.FindObjectOfType<UIPopup>() != nullptr; }

std::string UIServices::Localized(const std::string& key) { return LocalizationService::Instance()->Get(key); }

std::string UIServices::LocalizedFormat(const std::string& key, const std::vector<std::string>& args) {
    return LocalizationService::Instance()->Format(key, args);
}

std::string UIServices::Number(long long value) { return LocalizationService::Instance()->Number(value); }

void UIServices::AlertLocalized(const std::string& key, std::function<void()> onAccept, std::function<void()> onCancel) {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Warning("UIServices.AlertLocalized: no UIManager for the alert " + key);
        return;
    }
    // The returned alert is dropped here, so a caller that wants to set OnDismissAction has to
    // call UIManager itself.
    ui->ShowAlertLocalized(key, std::move(onAccept), std::move(onCancel));
}

void UIServices::Alert(const std::string& text, std::function<void()> onAccept, std::function<void()> onCancel, bool isOverFade) {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Warning("UIServices.Alert: no UIManager for the alert \"" + text + "\"");
        return;
    }
    ui->ShowAlert(text, std::move(onAccept), std::move(onCancel), isOverFade);
}

void UIServices::Confirm(const std::string& text, std::function<void()> onAccept) {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Warning("UIServices.Confirm: no UIManager for the question \"" + text + "\"");
        return;
    }
    // ShowAlert tests whether OnCancel holds a function: an empty one would pick the one-button
    // template, while a lambda that does nothing still counts as present.
    auto nothing = [] {};  // a cancel action, so that the alert offers both buttons
    ui->ShowAlert(text, std::move(onAccept), nothing, false);
}
