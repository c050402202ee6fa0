/*
 * Copies the toggle's state into the image's colour, doing nothing while either pointer is unset.
 */
#include "ui/SwitchLook.h"

#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

void SwitchLook::Apply() {
    if (toggle && image) image->color = toggle->isOn() ? onColor : offColor;
}
