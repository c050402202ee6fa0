#pragma once
#include "platform/Component.h"

class Image;

// The full-screen black cover on the "Fade Canvas". Alpha changes run on real time (unaffected by
// the time scale); the hide after FadeIn waits game time. A new fade replaces one that is running.
// Callers find it by type: world.FindObjectOfType<UIViewFadeHUD>().
class UIViewFadeHUD : public Component {
public:
    static constexpr float kFadeSeconds = 0.75f;      // real seconds of an alpha change
    static constexpr float kHideAfterSeconds = 1.0f;  // game seconds from FadeIn to hiding the canvas

    Image* fadeImage = nullptr;
    bool shouldCoverWhenOpen = true;

    void Start() override;  // CoverBlack when shouldCoverWhenOpen

    // Shows the "Fade Canvas" with the image fully black at once.
    void CoverBlack();
    // Reveals the screen: black at once, clear after 0.75 s, canvas hidden 1 s after the call.
    void FadeIn();
    // Covers the screen: clear at once, black after 0.75 s; the canvas stays shown.
    void FadeOut();

    // The view of the current world, or null.
    static UIViewFadeHUD* Find();

private:
    void StopFades();
    void SetAlpha(float alpha);
    Coroutine AlphaTo(float target, float seconds);
    Coroutine HideLater(float seconds);
    uint64_t alphaRoutine_ = 0;
    uint64_t hideRoutine_ = 0;
};
