/*
 * Finds canvases by scanning the world's objects on each call, and builds alerts from templates on
 * the canvas found. The static lookups do the work; the member versions pass them the manager's
 * own world. ShowAlert chooses canvas and template, instantiates the alert, orders it among its
 * siblings and then opens it.
 */
#include "ui/UIManager.h"

#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "ui/UIPopupAlert.h"
#include "ui/UITemplates.h"

UIManager* UIManager::Instance() { return World::Current().Instance<UIManager>(); }

void UIManager::Awake() {
    if (!alertPopup1) alertPopup1 = UITemplates::Get(UITemplates::kAlertPopup1);
    if (!alertPopup2) alertPopup2 = UITemplates::Get(UITemplates::kAlertPopup2);
}

GameObject* UIManager::FindCanvasObject(World& world, const std::string& name) {
    // The first match wins, so active canvases should not share a name. The test looks at the
    // object's activity and not at whether the canvas is showing, so a hidden canvas can be found
    // and shown again.
    for (const auto& o : world.Objects())
        if (o && !o->destroyed() && o->name == name && o->activeInHierarchy() && o->GetComponent<Canvas>()) return o.get();
    return nullptr;
}

void UIManager::SetCanvasShowingIn(World& world, const std::string& name, bool showing) {
    GameObject* object = FindCanvasObject(world, name);
    if (!object) {
        Log::Warning("The canvas with name of " + name + "isn't exist.");
        return;
    }
    object->GetComponent<Canvas>()->SetEnabled(showing);
}

bool UIManager::IsCanvasShowingIn(World& world, const std::string& name) {
    GameObject* object = FindCanvasObject(world, name);
    return object && object->GetComponent<Canvas>()->IsShowing();
}

void UIManager::ShowCanvas(const std::string& name) { SetCanvasShowingIn(world(), name, true); }

void UIManager::HideCanvas(const std::string& name) { SetCanvasShowingIn(world(), name, false); }

bool UIManager::IsCanvasShowing(const std::string& name) const { return IsCanvasShowingIn(world(), name); }

UIPopupAlert* UIManager::ShowAlert(const std::string& text, std::function<void()> OnSucces, std::function<void()> OnCancel,
                                   bool isOverFade) {
    GameObject* canvas = FindCanvasObject(world(), isOverFade ? kPopupCanvasOverFade : kPopupCanvas);
    if (!canvas) return nullptr;
    // OnCancel has to be tested before it is moved into OpenWithValues below, since a moved-from
    // function no longer tells whether there was a callback.
    const ObjectTemplatePtr& alertTemplate = OnCancel ? alertPopup2 : alertPopup1;
    if (!alertTemplate) {
        Log::Error("UIManager.ShowAlert: no alert template");
        return nullptr;
    }
    GameObject* object = alertTemplate->Instantiate(world(), canvas);
    auto* alert = object ? object->GetComponent<UIPopupAlert>() : nullptr;
    if (!alert) {
        Log::Error("UIManager.ShowAlert: the template " + alertTemplate->Name() + " has no UIPopupAlert");
        // Without this, an object that can be neither opened nor answered as an alert would stay
        // on the canvas.
        if (object) world().DestroyImmediate(object);
        return nullptr;
    }
    // Puts the alert after the canvas's other children. This must precede opening, because
    // UIPopup::Open places the background by the popup's sibling index at that moment.
    object->transform.SetSiblingIndex(int(canvas->transform.children().size()));
    alert->OpenWithValues(text, std::move(OnSucces), std::move(OnCancel));
    return alert;
}

UIPopupAlert* UIManager::ShowAlertLocalized(const std::string& key, std::function<void()> OnSucces, std::function<void()> OnCancel) {
    // The text is looked up once, here, so an alert already open keeps its wording if the language
    // changes.
    return ShowAlert(LocalizationService::Instance()->Get(key), std::move(OnSucces), std::move(OnCancel), false);
}
