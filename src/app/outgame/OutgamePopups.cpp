/*
 * Opens the popups the scene's builder has set, through one helper that copes with those it left
 * out.
 */
#include "app/outgame/OutgamePopups.h"

#include <string>

#include "platform/Log.h"
#include "ui/outgame/UIPopupFlagSelect.h"
#include "ui/outgame/UIPopupNickname.h"
#include "ui/outgame/UIPopupSelectAuthMethod.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"

namespace {
// A null popup gives a warning, such as "the scene has no flag popup", and the caller carries on,
// so the after-sign-in queue moves to its next entry.
void Open(UIPopup* popup, const char* what) {
    if (popup)
        popup->Open();
    else
        Log::Warning(std::string("OutgameController: the scene has no ") + what + " popup");
}
}  // namespace

void OutgamePopups::OpenAuthMethodSelect() const { Open(authMethodSelect, "sign-in method"); }
void OutgamePopups::OpenNickname() const { Open(nickname, "nickname"); }
void OutgamePopups::OpenFlagSelect() const { Open(flagSelect, "flag"); }
void OutgamePopups::OpenDailyReward() const { Open(dailyReward, "daily reward"); }
void OutgamePopups::OpenNews() const { Open(news, "news"); }
