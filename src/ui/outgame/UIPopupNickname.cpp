/*
 * Lets the player enter a nickname and saves it on the server. Open fills the field with the
 * current name, and OnChangeButton checks the text against NicknameRule before sending it. A
 * successful reply redraws the top bar and an open options popup and then closes this one; a
 * failed reply shows an alert. Closing depends on the server's stored name, not on the text in the
 * field.
 */
#include "ui/outgame/UIPopupNickname.h"

#include "backend/ServerNetworkManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/NicknameRule.h"
#include "ui/outgame/OutgameUI.h"

namespace {
std::string CurrentNickname() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    // Empty both when the player has no name and when there is no server; Close refuses in either
    // case.
    return server ? server->NickNameWithoutTail() : std::string();
}
}  // namespace

void UIPopupNickname::Open() {
    UIPopup::Open();
    // Runs at each opening, so text typed earlier but not saved is replaced. The name comes
    // without its tail, whereas the top bar shows nickName itself.
    if (textField) textField->SetText(CurrentNickname());
}

void UIPopupNickname::Close() {
    if (CurrentNickname().empty()) return;
    UIPopup::Close();
}

void UIPopupNickname::CloseAfterChange() {
    if (isOpening) {
        closeWhenOpened_ = true;
        return;
    }
    // Goes through the check in Close, so the server object must already hold the new name when
    // the success reply runs.
    Close();
}

void UIPopupNickname::OnOpen() {
    if (!closeWhenOpened_) return;
    // Reset first, so that one saved change closes the popup only once.
    closeWhenOpened_ = false;
    Close();
}

void UIPopupNickname::OnChangeButton() {
    // A missing field gives an empty text, which the rule refuses as too short.
    const std::string text = textField ? textField->text() : std::string();
    if (!NicknameRule::IsAllowed(text)) {
        OutgameUI::AlertLocalized("UI.Message.nickname_limit");
        return;
    }
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!server) {
        Log::Warning("UIPopupNickname.OnChangeButton: no ServerNetworkManager");
        return;
    }
    OutgameUI::ShowLoading(world());
    // Both replies use this popup, so guard_ wraps them and OnDestroy revokes it.
    server->SetPlayerName(text, guard_([this] {
                              OutgameUI::HideLoading(world());
                              OutgameUI::RefreshTopBar(world());
                              OutgameUI::RefreshOptionPopupIfOpen(world());
                              CloseAfterChange();
                          }),
                          guard_([this] {
                              // The popup stays open with the typed text, so the player can try
                              // again.
                              OutgameUI::HideLoading(world());
                              OutgameUI::AlertLocalized("UI.Message.nickname_change_failed");
                          }));
}

void UIPopupNickname::OnDestroy() {
    guard_.Revoke();
    UIPopup::OnDestroy();
}

UIPopupNickname* UIPopupNickname::Build(World& world, GameObject* popupCanvas) {
    using W = UIWidgets;
    GameObject* frame = W::PopupFrame(world, "Popup Nickname", popupCanvas, {640.0f, 340.0f}, OutgameUI::Localized("UI.Nickname.Title"),
                                      Colors::kWhite);
    auto* popup = frame->AddComponent<UIPopupNickname>();
    W::CloseButton(world, frame, popup);
    W::Label(world, frame, "Hint", OutgameUI::Localized("UI.Nickname.Hint"), 20, {580.0f, 40.0f}, {0.0f, 60.0f}, TextAlignment::Center,
             UIPalette::kMuted);
    GameObject* field = W::Node(world, "Nickname Field", frame, {480.0f, 60.0f}, {0.0f, -5.0f});
    field->AddComponent<Image>("", UIPalette::kPanelLight);
    popup->textField = field->AddComponent<InputField>();
    // The upper length limit is set on the field; NicknameRule checks only the lower one.
    popup->textField->characterLimit = kCharacterLimit;
    popup->textField->placeholder = OutgameUI::Localized("UI.Nickname.Placeholder");
    W::MakeButton(world, frame, "Change Button", OutgameUI::Localized("UI.Nickname.Confirm"), {240.0f, 64.0f}, {0.0f, -100.0f},
                  UIPalette::kAccept)
        ->onClick.Subscribe([popup] { popup->OnChangeButton(); });
    return popup;
}
