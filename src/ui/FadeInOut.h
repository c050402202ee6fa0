#pragma once
#include "platform/Coroutine.h"

class CanvasGroup;

// Two per-frame fading routines for a CanvasGroup: the group's alpha moves from its value at the
// start to alpha over duration seconds of game time (ending exactly at alpha). Both behave the
// same. Start them on the group itself so that they end with it:
//     group->StartCoroutine(FadeInOut::FadeIn(group, 1.0f, 0.5f));
class FadeInOut {
public:
    static Coroutine FadeIn(CanvasGroup* group, float alpha, float duration);
    static Coroutine FadeOut(CanvasGroup* group, float alpha, float duration);

private:
    static Coroutine Fade(CanvasGroup* group, float alpha, float duration);
};
