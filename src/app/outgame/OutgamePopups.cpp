#include "app/outgame/OutgamePopups.h"

#include <string>

#include "platform/Log.h"
#include "ui/UIPopup.h"

void OutgamePopups::Open(UIPopup* popup, const char* what) {
    if (popup)
        popup->Open();
    else
        Log::Warning(std::string("OutgameController: the scene has no ") + what + " popup");
}
