/*
 * Redeems a typed code in two chained backend requests: the coupon itself, then the inventory, so
 * that the balances are current before the screens are redrawn. redeeming_ and the loading
 * indicator span both requests, and each way out of the chain resets both. The callbacks are
 * wrapped by lifetime_.
 */
#include "ui/outgame/screens/UIPopupCoupon.h"

#include "backend/ServerNetworkManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/InputField.h"
#include "ui/UIServices.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

// Counts UTF-8 bytes that are not of the form 10xxxxxx. The two bytes C3 A9 (é) count as one
// character, because A9 & C0 is 80.
int UIPopupCoupon::CharacterCount(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;  // every byte but a continuation byte starts a character
    return count;
}

void UIPopupCoupon::OnAcceptButton() {
    if (redeeming_) return;  // one request at a time
    const std::string code = textField ? textField->text() : std::string();
    // Eleven characters are refused and twelve are sent; a missing text field gives an empty code,
    // which is refused too.
    if (CharacterCount(code) <= kShortestRefusedLength) {
        UIServices::AlertLocalized("UI.Message.coupon_failed");
        return;
    }
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!server) {
        Log::Warning("UIPopupCoupon.OnAcceptButton: no ServerNetworkManager");
        return;
    }
    // Set before the request goes out, so a callback that runs at once has the last word on the
    // flag.
    redeeming_ = true;
    UIServices::ShowLoading(world());
    server->RedeemCoupon(code, lifetime_.Guard([this] { OnRedeemed(); }), lifetime_.Guard([this] { OnFailed(); }));
}

void UIPopupCoupon::OnRedeemed() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!server) {
        redeeming_ = false;
        UIServices::HideLoading(world());
        return;
    }
    server->GetInventory(lifetime_.Guard([this] { OnInventoryRead(); }), lifetime_.Guard([this] {
        redeeming_ = false;
        UIServices::HideLoading(world());
    }));
}

void UIPopupCoupon::OnInventoryRead() {
    redeeming_ = false;
    UIServices::HideLoading(world());
    OutgameScreenHooks::Call(hooks, &OutgameScreenHooks::refreshMainPage, "UIPopupCoupon.OnAcceptButton");
    OutgameScreenHooks::Call(hooks, &OutgameScreenHooks::refreshTopBar, "UIPopupCoupon.OnAcceptButton");
    UIServices::AlertLocalized("UI.Message.thank_you");
    if (textField) textField->SetText("");
    Close();
}

void UIPopupCoupon::OnFailed() {
    redeeming_ = false;
    UIServices::HideLoading(world());
    UIServices::AlertLocalized("UI.Message.coupon_failed");
}
