#pragma once
#include "platform/ui/Color.h"

class Image;
class Text;

// The colours of a tab of a row of tabs: a pressable tab has its background in closeColor and its
// label and icon in openColor; the selected (not pressable) one the other way round. An absent
// background, label or icon is skipped.
class TabColoring {
public:
    static void Apply(bool pressable, Image* background, Text* label, Image* icon, Color openColor, Color closeColor);
};
