#pragma once
#include "platform/Component.h"
#include "platform/ui/Color.h"
#include "ui/outgame/screens/ShopType.h"

class Button;
class Image;
class SelectionMark;
class Text;

// One camp tab of the shop: which list it selects, its label and icon (either may be absent) and
// its two colours. The selected tab is the one that cannot be pressed.
class ButtonInfoShopTypeTab : public Component {
public:
    using ShopType = ::ShopType;

    ShopType shopType = ShopType::ALLIANCE;
    Text* tapName = nullptr;
    Image* tapIcon = nullptr;
    Color openColor = Colors::kWhite;
    Color closeColor = Colors::kBlack;
    Button* button = nullptr;
    Image* background = nullptr;             // the button's picture
    SelectionMark* selectionMark = nullptr;  // shown on the selected tab, in openColor

    ButtonInfoShopTypeTab() { receivesUpdates_ = false; }

    // true: pressable, background in closeColor, label and icon in openColor; false: the reverse.
    void SettingInteractable(bool value);
};
