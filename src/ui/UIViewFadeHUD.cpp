/*
 * Covers and reveals the screen by changing one image's alpha and showing or hiding its canvas.
 * Each public fade first cancels the running coroutines, then shows the canvas, sets the starting
 * alpha and launches new ones, whose handles are kept for the next cancel.
 */
#include "ui/UIViewFadeHUD.h"

#include "platform/World.h"
#include "platform/ui/Image.h"
#include "ui/UIManager.h"

UIViewFadeHUD* UIViewFadeHUD::Find() { return World::Current().FindObjectOfType<UIViewFadeHUD>(true); }

void UIViewFadeHUD::Start() {
    if (shouldCoverWhenOpen) CoverBlack();
}

// The pending hide must go too: left running from a FadeIn, it would hide the canvas under a later
// FadeOut.
void UIViewFadeHUD::StopFades() {
    if (alphaRoutine_) StopCoroutine(alphaRoutine_);
    if (hideRoutine_) StopCoroutine(hideRoutine_);
    alphaRoutine_ = hideRoutine_ = 0;
}

void UIViewFadeHUD::SetAlpha(float alpha) {
    if (fadeImage) fadeImage->SetAlpha(alpha);
}

void UIViewFadeHUD::CoverBlack() {
    StopFades();
    UIManager::SetCanvasShowingIn(world(), UIManager::kFadeCanvas, true);
    SetAlpha(1.0f);
}

void UIViewFadeHUD::FadeIn() {
    StopFades();
    UIManager::SetCanvasShowingIn(world(), UIManager::kFadeCanvas, true);
    SetAlpha(1.0f);
    alphaRoutine_ = StartCoroutine(AlphaTo(0.0f, kFadeSeconds));
    hideRoutine_ = StartCoroutine(HideLater(kHideAfterSeconds));
}

void UIViewFadeHUD::FadeOut() {
    StopFades();
    UIManager::SetCanvasShowingIn(world(), UIManager::kFadeCanvas, true);
    SetAlpha(0.0f);
    alphaRoutine_ = StartCoroutine(AlphaTo(1.0f, kFadeSeconds));
}

// Starts from the image's current alpha, so callers set that first. FadeIn after 0.3 of 0.75 s: 1
// + (0 - 1) * 0.4 = 0.6.
Coroutine UIViewFadeHUD::AlphaTo(float target, float seconds) {
    const float from = fadeImage ? fadeImage->alpha() : 0.0f;
    const double start = world().RealTime();
    for (double elapsed = 0; elapsed + 1e-6 < seconds; elapsed = world().RealTime() - start) {
        SetAlpha(from + (target - from) * float(elapsed / seconds));
        co_await NextFrame();
    }
    // Lands exactly on the target, whatever the last frame's step was.
    SetAlpha(target);
}

Coroutine UIViewFadeHUD::HideLater(float seconds) {
    co_await WaitForSeconds(seconds);
    UIManager::SetCanvasShowingIn(world(), UIManager::kFadeCanvas, false);
}
