#pragma once
#include "data/CampaignType.h"
#include "platform/Component.h"
#include "platform/ui/Color.h"

class Button;
class GameObject;
class Image;
class SelectionMark;
class Text;

// One campaign tab: which campaign it shows, its lock overlay, its text and picture (either may be
// absent) and its two colours.
class ButtonInfoCampaignTypeTab : public Component {
public:
    GameObject* lockButtonUi = nullptr;
    CampaignType campaignType = CampaignType::TUTORIAL;
    Text* tapName = nullptr;
    Image* tapIcon = nullptr;
    Color openColor = Colors::kWhite;
    Color closeColor = Colors::kBlack;
    Button* button = nullptr;
    Image* background = nullptr;             // the button's picture
    SelectionMark* selectionMark = nullptr;  // shown on the selected tab, in openColor

    ButtonInfoCampaignTypeTab() { receivesUpdates_ = false; }

    void SetLockButton();     // lock overlay shown, not pressable
    void SetDefaultButton();  // lock overlay hidden, pressable
    // true: pressable, background in closeColor, text and picture in openColor; false: the reverse.
    void SettingInteractable(bool value);
};
