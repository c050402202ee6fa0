#pragma once
#include <functional>
#include <string>

#include "ui/UIPopup.h"

class Button;
class Text;

// A message with an accept button and, in the two-button form, a cancel button. Made from a
// template by UIManager::ShowAlert, opened with OpenWithValues, used once: it destroys itself when
// its closing animation ends. The first press of either button counts; later presses are ignored.
// Closing by the back key calls neither callback, only OnDismissAction when it is set.
class UIPopupAlert : public UIPopup {
public:
    Text* contentText = nullptr;
    Button* acceptButton = nullptr;  // optional: made non-interactable once answered
    Button* cancelButton = nullptr;
    std::function<void()> OnAcceptAction;
    std::function<void()> OnCancelAction;
    std::function<void()> OnDismissAction;  // closed unanswered (the back key); set after opening

    void Open() override;
    void OpenWithValues(const std::string& textToUse, std::function<void()> OnAccept, std::function<void()> OnCancel);
    void OnAcceptButton();
    void OnCancelButton();
    bool answered() const { return answered_; }

    void OnOpen() override;
    void OnPopupCloseCompleted() override;

private:
    void Answer(const std::function<void()>& action);
    bool answered_ = false;
};
