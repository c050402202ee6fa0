#pragma once
#include <memory>
#include <string>

#include "ui/UIPopup.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"
#include "ui/outgame/screens/ScreenLifetime.h"

class InputField;

// Coupon entry. A code of 11 characters or fewer is refused here and never sent; a longer one is
// sent unchanged. An accepted coupon refreshes the balances, thanks the player, empties the field
// and closes the popup; a refused or failed one keeps the code in the field.
class UIPopupCoupon : public UIPopup {
public:
    static constexpr int kShortestRefusedLength = 11;  // characters; codes must be longer

    InputField* textField = nullptr;
    std::shared_ptr<OutgameScreenHooks> hooks;

    void OnAcceptButton();
    bool redeeming() const { return redeeming_; }

    // Characters (code points) of a UTF-8 text.
    static int CharacterCount(const std::string& text);

private:
    void OnRedeemed();
    void OnInventoryRead();
    void OnFailed();
    bool redeeming_ = false;
    ScreenLifetime lifetime_;
};
