#pragma once
#include <string>

#include "platform/ObjectTemplate.h"

// The interface pieces built in code and registered with Resources under their names:
// "Popup Back" (full-screen dimming image beneath an open popup), "Whitecard" (a white flash that
// fades and removes itself), and the alerts "UI/Alert Popup 1" (accept) and "UI/Alert Popup 2"
// (accept and cancel), whose buttons are bound to the new alert's handlers.
class UITemplates {
public:
    static constexpr const char* kAlertPopup1 = "UI/Alert Popup 1";
    static constexpr const char* kAlertPopup2 = "UI/Alert Popup 2";
    static constexpr const char* kPopupSound = "sfx_popup";  // clip played by popups on open and close

    // The template of that name from Resources; the built-in ones are registered first when missing.
    static ObjectTemplatePtr Get(const std::string& name);
    static void RegisterBuiltIns();
};
