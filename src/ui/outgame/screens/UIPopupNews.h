#pragma once
#include <string>

#include "ui/UIPopup.h"

// The news announcement. Its link button opens the title configuration's news link in the
// system's browser; only web addresses (http or https) are opened.
class UIPopupNews : public UIPopup {
public:
    void OnLinkButton();

    static bool IsWebAddress(const std::string& link);
};
