/*
 * Creates the canvases as separate objects and returns pointers to them together with the fade and
 * loading views. MakeCanvas stretches each one and gives it its sorting order. The names come from
 * UIManager, whose lookups find canvases by name, so they must stay the same on both sides.
 */
#include "ui/UICanvasSet.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"
#include "ui/UIPopup.h"
#include "ui/UITemplates.h"
#include "ui/UIViewFadeHUD.h"
#include "ui/UIViewLoading.h"

Canvas* UICanvasSet::MakeCanvas(World& world, const char* name, int sortingOrder, GameObject* parent) {
    GameObject* object = world.CreateObject(name, parent);
    object->AddComponent<RectTransform>()->Stretch();
    auto* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

UICanvasSet UICanvasSet::Build(World& world, Options options) {
    UITemplates::Get(UIPopup::kPopupBack);  // makes sure the built-in pieces are registered
    UICanvasSet set;
    set.popupCanvas = MakeCanvas(world, UIManager::kPopupCanvas, kPopupOrder);

    set.fadeCanvas = MakeCanvas(world, UIManager::kFadeCanvas, kFadeOrder);
    GameObject* fadeImage = world.CreateObject("Fade Image", set.fadeCanvas->gameObject());
    fadeImage->AddComponent<RectTransform>()->Stretch();
    // The view sits on the canvas object while its image is a child, so the image has to be handed
    // to it.
    set.fade = set.fadeCanvas->gameObject()->AddComponent<UIViewFadeHUD>();
    set.fade->fadeImage = fadeImage->AddComponent<Image>("", Colors::kBlack);
    set.fade->shouldCoverWhenOpen = options.coverOnStart;
    // Alpha is cleared as well as the canvas hidden, so that showing the canvas later does not by
    // itself bring back the black.
    if (!options.coverOnStart) {
        set.fade->fadeImage->SetAlpha(0.0f);
        set.fadeCanvas->Hide();
    }

    set.popupCanvasOverFade = MakeCanvas(world, UIManager::kPopupCanvasOverFade, kPopupOverFadeOrder);

    set.loadingCanvas = MakeCanvas(world, UIManager::kLoadingCanvas, kLoadingOrder);
    GameObject* loadingImage = world.CreateObject("Loading Image", set.loadingCanvas->gameObject());
    loadingImage->AddComponent<RectTransform>()->Centered({96.0f, 96.0f});
    set.loading = set.loadingCanvas->gameObject()->AddComponent<UIViewLoading>();
    set.loading->loadingImage = loadingImage->AddComponent<Image>("Loading", Colors::kWhite);
    // The canvas's object must stay active while hidden, because FindCanvasObject passes over
    // inactive objects and a later show by name would miss it.
    set.loadingCanvas->Hide();
    return set;
}
