/*
 * Enables one randomly chosen image of a list and disables the rest.
 */
#include "ui/UIViewBackdrop.h"

#include "platform/Random.h"
#include "platform/ui/Image.h"

void UIViewBackdrop::Start() {
    if (backdrops.empty()) return;
    int chosen = Random::Range(0, int(backdrops.size()));
    // A null entry still takes part in the draw; if chosen, every picture ends up disabled.
    for (int i = 0; i < int(backdrops.size()); ++i)
        if (backdrops[size_t(i)]) backdrops[size_t(i)]->SetEnabled(i == chosen);
}
