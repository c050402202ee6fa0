/*
 * Hands one of the stored links to Device::OpenURL, with OpenMarketPage choosing the store link by
 * platform. Callers reach the component through Find and must be ready for null, as a scene need
 * not hold one.
 */
#include "app/outgame/PageOpen.h"

#include "platform/Device.h"
#include "platform/World.h"

PageOpen* PageOpen::Find() { return World::Current().FindObjectOfType<PageOpen>(true); }

void PageOpen::OpenYoutube() { Device::OpenURL(requestYoutube); }

void PageOpen::OpenMarketPage() {
    switch (Device::Platform()) {
        case DevicePlatform::IPhone: OpeniOS(); break;
        case DevicePlatform::Android: OpenAndroid(); break;
        case DevicePlatform::DesktopDevelopment: break;
    }
}

void PageOpen::OpeniOS() { Device::OpenURL(pageiOS); }
void PageOpen::OpenAndroid() { Device::OpenURL(pageAndroid); }
void PageOpen::OpeniOSReview() { Device::OpenURL(requestiOS); }
