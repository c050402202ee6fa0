/*
 * Fades an image out frame by frame, then destroys the object it runs on.
 */
#include "ui/UIWhitecard.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Image.h"

void UIWhitecard::Start() { StartCoroutine(FadeAndDie()); }

Coroutine UIWhitecard::FadeAndDie() {
    float elapsed = 0;
    // A fadeSeconds of zero skips the loop, so the division never sees it. At 0.1 of 0.25 s the
    // alpha is 0.6.
    while (elapsed < fadeSeconds) {
        if (image) image->SetAlpha(1.0f - elapsed / fadeSeconds);
        co_await NextFrame();
        elapsed += world().DeltaTime();
    }
    world().Destroy(gameObject());
}
