#pragma once
#include <string>

#include "platform/Component.h"

// Opens the external pages of the outgame: the video channel, the app stores and the store review
// page. The links are settings of the build. The outgame scene holds one; find it by type.
class PageOpen : public Component {
public:
    std::string requestYoutube = "https://brelvak.example/channel/subscribe";  // the video channel's subscription page
    std::string requestiOS = "https://brelvak.example/store/ios/review";       // writing a review in the iOS app store
    std::string pageiOS = "https://brelvak.example/store/ios";                 // this app in the iOS app store
    std::string pageAndroid = "market://details?id=com.brelvak.game";          // this app in the Android store

    PageOpen() { receivesUpdates_ = false; }

    // The scene's PageOpen, or null.
    static PageOpen* Find();

    void OpenYoutube();
    // pageiOS on iPhone, pageAndroid on Android, nothing elsewhere.
    void OpenMarketPage();
    void OpeniOS();
    void OpenAndroid();
    void OpeniOSReview();
};
