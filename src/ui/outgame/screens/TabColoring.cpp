/*
 * Swaps two colours between a tab's background and its label and icon, so that the tab which
 * cannot be pressed stands out.
 */
#include "ui/outgame/screens/TabColoring.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void TabColoring::Apply(bool pressable, Image* background, Text* label, Image* icon, Color openColor, Color closeColor) {
    const Color back = pressable ? closeColor : openColor;
    const Color front = pressable ? openColor : closeColor;
    if (background) background->color = back;
    if (label) label->color = front;
    if (icon) icon->color = front;
}
