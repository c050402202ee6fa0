/*
 * Hides an image at start and has a coroutine enable it again after a delay.
 */
#include "ui/UIViewLoading.h"

#include "platform/ui/Image.h"

void UIViewLoading::Start() {
    if (loadingImage) loadingImage->SetEnabled(false);
    StartCoroutine(ShowLater());
}

Coroutine UIViewLoading::ShowLater() {
    co_await WaitForSeconds(kShowAfterSeconds);
    if (loadingImage) loadingImage->SetEnabled(true);
}
