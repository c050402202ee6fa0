/*
 * Checks the server's news link and hands it to the device unchanged; without a server the link is
 * empty, fails the check and is only logged.
 */
#include "ui/outgame/screens/UIPopupNews.h"

#include <algorithm>
#include <cctype>

#include "backend/ServerNetworkManager.h"
#include "platform/Device.h"
#include "platform/Log.h"

bool UIPopupNews::IsWebAddress(const std::string& link) {
    std::string lower = link.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const bool scheme = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
    // Spaces and control characters fail. The unsigned type keeps UTF-8 bytes from 0x80 up from
    // comparing as negative.
    const bool printable = std::all_of(link.begin(), link.end(), [](unsigned char c) { return c > 0x20 && c != 0x7F; });
    return scheme && printable;
}

void UIPopupNews::OnLinkButton() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    const std::string link = server ? server->newsLink : std::string();
    if (!IsWebAddress(link)) {
        Log::Warning("UIPopupNews.OnLinkButton: the news link \"" + link + "\" is not a web address; not opened");
        return;
    }
    Device::OpenURL(link);
}
