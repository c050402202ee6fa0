/*
 * Turns the first button press into one callback and a close. Both buttons go through Answer,
 * which records the answer, runs the action and asks to close; during the opening animation that
 * request is refused, and OnOpen repeats it.
 */
#include "ui/UIPopupAlert.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void UIPopupAlert::Open() { Log::Warning("UIPopupAlert shouldn't be open without parameters"); }

void UIPopupAlert::OpenWithValues(const std::string& textToUse, std::function<void()> OnAccept, std::function<void()> OnCancel) {
    // Calls the base version by name, because this class's own Open only logs a warning.
    UIPopup::Open();
    if (contentText) contentText->text = textToUse;
    OnAcceptAction = std::move(OnAccept);
    OnCancelAction = std::move(OnCancel);
}

void UIPopupAlert::OnAcceptButton() { Answer(OnAcceptAction); }

void UIPopupAlert::OnCancelButton() { Answer(OnCancelAction); }

void UIPopupAlert::Answer(const std::function<void()>& action) {
    if (answered_ || isClosing || !gameObject()->activeInHierarchy()) return;
    // Set before the callback runs, so that a press triggered from inside it is ignored.
    answered_ = true;
    if (acceptButton) acceptButton->interactable = false;
    if (cancelButton) cancelButton->interactable = false;
    // The callback may replace the actions (or open another alert); call a copy.
    std::function<void()> call = action;
    if (call) call();
    Close();  // while still opening, OnOpen closes it
}

void UIPopupAlert::OnOpen() {
    if (answered_) Close();
}

void UIPopupAlert::OnPopupCloseCompleted() {
    if (!answered_ && OnDismissAction) {
        // Detached before the call, so the callback can assign OnDismissAction without replacing
        // the function that is running.
        std::function<void()> call = std::move(OnDismissAction);
        OnDismissAction = nullptr;
        call();
    }
    world().Destroy(gameObject());
}
