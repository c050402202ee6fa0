/*
 * Takes a popup through opening and closing with two coroutines, using isOpening and isClosing to
 * refuse calls that would overlap them. Open places the background, activates the object and
 * starts OpenAnimation, which ends in OnOpen. Close fades the background and starts
 * CloseAnimation, which removes it, deactivates the object and ends in OnPopupCloseCompleted.
 * Derived popups continue from those two callbacks.
 */
#include "ui/UIPopup.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "ui/UIManager.h"
#include "ui/UITemplates.h"

namespace {
// Looks for the pointer in the world's list before dereferencing it, because the object may have
// been freed and even destroyed() could then not be called on it.
bool IsAlive(World& world, GameObject* object) {
    if (!object) return false;
    for (const auto& o : world.Objects())
        if (o.get() == object) return !object->destroyed();
    return false;
}

// Moves the image's alpha to target over seconds of game time; run it on the image.
Coroutine FadeImageAlpha(Image* image, float target, float seconds) {
    const float from = image->alpha();
    float elapsed = 0;
    while (elapsed < seconds) {
        image->SetAlpha(from + (target - from) * (elapsed / seconds));
        co_await NextFrame();
        elapsed += World::Current().DeltaTime();
    }
    image->SetAlpha(target);
}
}  // namespace

bool UIPopup::IsOpen() const { return gameObject()->activeInHierarchy() && !isClosing; }

void UIPopup::Open() {
    // Only a running animation blocks Open. On a popup that is already open, the sound and
    // animation play again and a living background is kept.
    if (isOpening || isClosing) return;
    // The popup's own parent is its canvas: the background and the whitecard go there, so that
    // they sit directly beneath and above it on whichever canvas it was placed.
    GameObject* parent = gameObject()->parentObject();
    if (!parent) parent = UIManager::FindCanvasObject(world(), UIManager::kPopupCanvas);
    if (!IsAlive(world(), background)) PlaceBackground(parent);
    // Deactivation ends the popup's routines, so the object has to be active before OpenAnimation
    // is started.
    gameObject()->SetActive(true);
    PlaySound();
    if (showWhitecard) PlaceWhitecard(parent);
    StartCoroutine(OpenAnimation());
}

void UIPopup::PlaceBackground(GameObject* parent) {
    background = nullptr;
    ObjectTemplatePtr back = UITemplates::Get(kPopupBack);
    if (!back || !parent) return;
    // Inserting the background at the popup's own index pushes the popup up by one: with the popup
    // at 2, the background takes 2 and the popup moves to 3.
    int index = gameObject()->transform.GetSiblingIndex();
    background = back->Instantiate(world(), parent);
    if (gameObject()->parentObject() == parent) background->transform.SetSiblingIndex(index);
}

void UIPopup::PlaceWhitecard(GameObject* parent) {
    ObjectTemplatePtr card = UITemplates::Get(kWhitecard);
    if (!card || !parent) return;
    whitecard = card->Instantiate(world(), parent);
    // A sibling index means something only under a shared parent; on the fallback canvas the card
    // stays where Instantiate put it.
    if (gameObject()->parentObject() == parent) whitecard->transform.SetSiblingIndex(gameObject()->transform.GetSiblingIndex() + 1);
}

Coroutine UIPopup::OpenAnimation() {
    isOpening = true;
    float elapsed = 0;
    while (elapsed < onOffTime) {
        // The square root makes the growth fast at first: after a quarter of the time the scale is
        // already 0.5.
        transform().localScale = glm::vec3(std::sqrt(elapsed / onOffTime));
        elapsed += world().DeltaTime();
        co_await NextFrame();
    }
    transform().localScale = glm::vec3(1.0f);
    // Cleared before OnOpen, because Close is refused while it is set and an override may want to
    // close at once, as UIPopupAlert does.
    isOpening = false;
    OnOpen();
}

void UIPopup::Close() {
    if (isOpening || isClosing) return;
    if (!gameObject()->activeInHierarchy()) return;  // already closed
    PlaySound();
    isClosing = true;
    // The fade gets 95% of the closing time, 0.095 s of the default 0.1 s, so that it is due to
    // finish before CloseAnimation destroys the background.
    if (IsAlive(world(), background))
        if (auto* image = background->GetComponent<Image>(); image && image->isActiveAndEnabled())
            image->StartCoroutine(FadeImageAlpha(image, 0.0f, 0.95f * onOffTime));
    StartCoroutine(CloseAnimation());
}

Coroutine UIPopup::CloseAnimation() {
    float elapsed = 0;
    while (elapsed < onOffTime) {
        float t = elapsed / onOffTime;
        // Shrinks slowly at first: halfway through, the scale is still 0.75.
        transform().localScale = glm::vec3(1.0f - t * t);
        elapsed += world().DeltaTime();
        co_await NextFrame();
    }
    transform().localScale = glm::vec3(0.0f);
    DestroyBackground();
    gameObject()->SetActive(false);  // ends this routine after the step
    isClosing = false;
    // Must stay the last step, since an override may destroy the popup, as UIPopupAlert does.
    OnPopupCloseCompleted();
}

void UIPopup::DestroyBackground() {
    if (IsAlive(world(), background)) world().Destroy(background);
    background = nullptr;
}

void UIPopup::PlaySound() {
    if (auto* sound = gameObject()->GetComponent<AudioSource>()) sound->Play();
}

bool UIPopup::BackKeyMayClose() const {
    // Close checks both flags too; testing them here keeps Update from logging a closing that
    // would be refused. A missing canvas counts as not showing.
    return !isOpening && !isClosing && !UIManager::IsCanvasShowingIn(world(), UIManager::kLoadingCanvas) &&
           !UIManager::IsCanvasShowingIn(world(), UIManager::kFadeCanvas);
}

void UIPopup::Update() {
    if (!world().GetInput().GetKeyDown(KeyCode::Escape) || !BackKeyMayClose()) return;
    Log::Info("Closing: " + gameObject()->name);
    Close();
}

void UIPopup::OnDestroy() {
    // A popup removed while open takes its dimming background with it.
    if (IsAlive(world(), background) && !background->destroyed()) world().Destroy(background);
    background = nullptr;
}
