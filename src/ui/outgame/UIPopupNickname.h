#pragma once
#include "ui/UIPopup.h"
#include "ui/outgame/CallbackGuard.h"

class GameObject;
class InputField;
class World;

// The nickname entry. The typed name is checked (NicknameRule) before it is sent; the backend
// call adds the "#NNNN" tail. A player without a nickname cannot dismiss the popup.
class UIPopupNickname : public UIPopup {
public:
    static constexpr int kCharacterLimit = 20;  // characters the field takes (the tail comes on top)

    InputField* textField = nullptr;

    // Opens with the current nickname (without its tail) in the field.
    void Open() override;
    // Closes only when the player has a nickname.
    void Close() override;
    void OnChangeButton();

    void OnOpen() override;
    void OnDestroy() override;

    static UIPopupNickname* Build(World& world, GameObject* popupCanvas);

private:
    void CloseAfterChange();
    CallbackGuard guard_;
    bool closeWhenOpened_ = false;
};
