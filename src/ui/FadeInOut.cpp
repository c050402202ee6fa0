/*
 * Both public routines go through Fade, which recomputes alpha from the starting value each frame,
 * so rounding errors do not add up.
 */
#include "ui/FadeInOut.h"

#include "platform/World.h"
#include "platform/ui/CanvasGroup.h"

Coroutine FadeInOut::FadeIn(CanvasGroup* group, float alpha, float duration) { return Fade(group, alpha, duration); }

Coroutine FadeInOut::FadeOut(CanvasGroup* group, float alpha, float duration) { return Fade(group, alpha, duration); }

Coroutine FadeInOut::Fade(CanvasGroup* group, float alpha, float duration) {
    if (!group) co_return;
    const float from = group->alpha;
    float elapsed = 0;
    // A duration of zero or less skips the loop, so there is no division by zero and alpha takes
    // its target at once.
    while (elapsed < duration) {
        group->alpha = from + (alpha - from) * (elapsed / duration);
        co_await NextFrame();
        elapsed += World::Current().DeltaTime();
    }
    group->alpha = alpha;
}
