#pragma once
#include <cstdint>

#include "platform/ObjectTemplate.h"
#include "ui/UIPopup.h"
#include "ui/outgame/CallbackGuard.h"

class GameObject;
class World;

// The flag choice: one button per choosable flag (every flag picture but the last, the
// placeholder), each with its country's name in the player's language under it, in that language's
// alphabetical order of the names. Picking one saves it on the backend; only then does it become
// the player's flag. The popup cannot be dismissed while the player has no flag yet (index 195).
class UIPopupFlagSelect : public UIPopup {
public:
    static constexpr const char* kFlagButtonTemplate = "UI/Flag Button";
    static constexpr int kColumns = 6;
    static constexpr float kCellWidth = 150.0f;
    static constexpr float kCellHeight = 118.0f;
    static constexpr float kPictureWidth = 96.0f;
    static constexpr float kPictureHeight = 64.0f;

    GameObject* flagParent = nullptr;      // the buttons' container
    ObjectTemplatePtr flagButtonTemplate;  // an object with an Image, a Button and a ListItemFlag
    bool isInited = false;

    void Start() override;  // Init
    // Makes the flag buttons, once.
    void Init();
    // Closes only when the player has chosen a flag.
    void Close() override;
    void OnFlagButtonClick(int32_t flagIdx);

    void OnOpen() override;
    void OnDestroy() override;

    // The built-in flag button template, registered under kFlagButtonTemplate.
    static ObjectTemplatePtr DefaultFlagButtonTemplate();
    static UIPopupFlagSelect* Build(World& world, GameObject* popupCanvas);

private:
    void PlaceButton(GameObject* button, int32_t slot);
    // The framework's close, without the flag check; after the opening animation if it still runs.
    void CloseWithoutCheck();
    CallbackGuard guard_;
    bool closeWhenOpened_ = false;
};
