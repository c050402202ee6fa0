#pragma once
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/ObjectTemplate.h"

class Canvas;
class GameObject;
class UIPopupAlert;

// Finds the canvases of the loaded scenes by object name and shows alerts. An application-wide
// manager (put it on the managers group); reach it with UIManager::Instance().
//
//     UIManager::Instance()->ShowAlertLocalized("UI.Message.cost_limit", nullptr, nullptr);
//     UIManager::Instance()->ShowAlert(text, [] { /* accepted */ }, [] { /* cancelled */ }, true);
//
// A present cancel callback picks the two-button alert. Alerts need the scene's "Popup Canvas"
// (or "Popup Canvas Over Fade"); without it nothing is shown and no callback is ever called.
class UIManager : public Component {
public:
    static constexpr const char* kPopupCanvas = "Popup Canvas";
    static constexpr const char* kFadeCanvas = "Fade Canvas";
    static constexpr const char* kPopupCanvasOverFade = "Popup Canvas Over Fade";
    static constexpr const char* kLoadingCanvas = "Loading Canvas";

    // The live manager of the current world; null when none exists.
    static UIManager* Instance();

    ObjectTemplatePtr alertPopup1;  // one button: accept
    ObjectTemplatePtr alertPopup2;  // two buttons: accept and cancel

    void Awake() override;  // unset templates take the built-in alerts

    void ShowCanvas(const std::string& name);
    void HideCanvas(const std::string& name);
    bool IsCanvasShowing(const std::string& name) const;

    // The opened alert, or null when the canvas is missing.
    UIPopupAlert* ShowAlert(const std::string& text, std::function<void()> OnSucces, std::function<void()> OnCancel,
                            bool isOverFade = false);
    UIPopupAlert* ShowAlertLocalized(const std::string& key, std::function<void()> OnSucces, std::function<void()> OnCancel);

    // ---- the same lookups without a manager (used by the views and popups)
    static GameObject* FindCanvasObject(World& world, const std::string& name);           // active object bearing a Canvas
    static void SetCanvasShowingIn(World& world, const std::string& name, bool showing);  // warns when missing
    static bool IsCanvasShowingIn(World& world, const std::string& name);
};
