/*
 * Switches a shop tab between pressable and selected; one flag drives the button, the colours and
 * the selection mark, which shows while pressing is off.
 */
#include "ui/outgame/screens/ButtonInfoShopTypeTab.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/SelectionMark.h"
#include "ui/outgame/screens/TabColoring.h"

void ButtonInfoShopTypeTab::SettingInteractable(bool value) {
    if (button) button->interactable = value;
    TabColoring::Apply(value, background, tapName, tapIcon, openColor, closeColor);
    if (selectionMark) {
        if (selectionMark->fill) selectionMark->fill->color = openColor;
        selectionMark->Show(!value);
    }
}
