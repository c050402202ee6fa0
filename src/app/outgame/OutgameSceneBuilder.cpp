/*
 * Assembles the outgame scene in one pass: Build creates the objects, keeps the pointers it needs
 * in locals, and then joins them. Links run both ways. The controller gets pointers to the popups
 * its flows open, while the pages and screens get the controller either as a plain pointer or
 * through the callbacks in screens.hooks. Those links are set last because the pages and popups
 * are built before the controller exists.
 */
#include "app/outgame/OutgameSceneBuilder.h"

#include "app/ManagerLoader.h"
#include "app/outgame/OutgameController.h"
#include "app/outgame/PageOpen.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/UICanvasSet.h"
#include "ui/UIViewBackdrop.h"
#include "ui/outgame/UIPageMain.h"
#include "ui/outgame/UIPageTopBar.h"
#include "ui/outgame/UIPopupFlagSelect.h"
#include "ui/outgame/UIPopupNickname.h"
#include "ui/outgame/UIPopupOption.h"
#include "ui/outgame/UIPopupPlatformSignIn.h"
#include "ui/outgame/UIPopupSelectAuthMethod.h"
#include "ui/outgame/screens/OutgameScreens.h"
#include "ui/outgame/screens/UIPopupCampaignSelect.h"
#include "ui/outgame/screens/UIPopupCoupon.h"
#include "ui/outgame/screens/UIPopupLeaderBoard.h"
#include "ui/outgame/screens/UIPopupShop.h"

namespace {
// Creates one stretched root that carries the UIViewBackdrop, with three stretched pictures as its
// children. Each picture is registered in the order it is made, so index 0 of backdrops is
// "Backdrop 1" with the first tint and index 2 is "Backdrop 3" with the last.
void BuildBackdrop(World& world, GameObject* pageCanvas) {
    GameObject* root = world.CreateObject("Backdrop", pageCanvas);
    root->AddComponent<RectTransform>()->Stretch();
    auto* backdrop = root->AddComponent<UIViewBackdrop>();
    const Color tints[] = {{0.10f, 0.12f, 0.17f, 1.0f}, {0.12f, 0.10f, 0.15f, 1.0f}, {0.09f, 0.13f, 0.12f, 1.0f}};
    // The bound must match the number of tints, since i also indexes that array.
    for (int i = 0; i < 3; ++i) {
        GameObject* picture = world.CreateObject("Backdrop " + std::to_string(i + 1), root);
        picture->AddComponent<RectTransform>()->Stretch();
        backdrop->backdrops.push_back(picture->AddComponent<Image>("", tints[i]));
    }
}

// The hooks outlive this call and Build's local screens, so they capture only the controller
// pointer and the world, never screens itself. Both captured objects must exist for as long as a
// hook can be called.
void WireScreens(OutgameScreens& screens, OutgameController* controller, World& world) {
    controller->popups.weeklyReward = screens.weeklyReward;
    controller->popups.news = screens.news;
    controller->popups.dailyReward = screens.dailyReward;
    controller->popups.unitDetailInfo = screens.unitDetailInfo;
    screens.hooks->purchaseUnitItem = [controller](ShopType type, const std::string& id, bool isFreeUpgrade) {
        controller->PurchaseUnitItem(type, id, isFreeUpgrade);
    };
    screens.hooks->startIngame = [controller](BattleType battleType) { controller->StartIngame(battleType); };
    // The bar is looked up at each call instead of being captured, so the hook does nothing when
    // the world has no top bar. The main page hook below works the same way.
    screens.hooks->refreshTopBar = [&world] {
        if (UIPageTopBar* bar = world.FindObjectOfType<UIPageTopBar>()) bar->Refresh();
    };
    screens.hooks->refreshMainPage = [&world] {
        if (UIPageMain* page = world.FindObjectOfType<UIPageMain>()) page->Refresh();
    };
}
}  // namespace

void OutgameSceneBuilder::Register(World& world) { world.RegisterScene(kSceneName, &OutgameSceneBuilder::Build); }

void OutgameSceneBuilder::Build(World& world, Scene& scene) {
    (void)scene;
    world.CreateObject("ManagerLoader")->AddComponent<ManagerLoader>();
    UICanvasSet canvases = UICanvasSet::Build(world);
    GameObject* popupCanvas = canvases.popupCanvas->gameObject();

    GameObject* pageCanvas = UICanvasSet::MakeCanvas(world, kPageCanvas, kPageOrder)->gameObject();
    BuildBackdrop(world, pageCanvas);
    UIPageMain* mainPage = UIPageMain::Build(world, pageCanvas);
    UIPageTopBar::Build(world, pageCanvas);

    OutgameScreens screens = OutgameScreens::Build(world, pageCanvas, popupCanvas);
    UIPopupOption* option = UIPopupOption::Build(world, popupCanvas);
    UIPopupFlagSelect* flag = UIPopupFlagSelect::Build(world, popupCanvas);
    UIPopupNickname* nickname = UIPopupNickname::Build(world, popupCanvas);
    // The sign-in popups sit on the canvas over the fade, because the choice of a method can be
    // needed while the scene is still covered.
    UIPopupSelectAuthMethod* authMethod = UIPopupSelectAuthMethod::Build(world, canvases.popupCanvasOverFade->gameObject());
    UIPopupPlatformSignIn::Build(world, canvases.popupCanvasOverFade->gameObject());

    GameObject* controllerObject = world.CreateObject(kControllerName);
    controllerObject->AddComponent<PageOpen>();
    auto* controller = controllerObject->AddComponent<OutgameController>();
    // These pointers are still null while AddComponent constructs the controller, so its
    // constructor must not use them. WireScreens fills the remaining four.
    controller->popups.authMethodSelect = authMethod;
    controller->popups.nickname = nickname;
    controller->popups.flagSelect = flag;
    WireScreens(screens, controller, world);

    mainPage->outgameController = controller;
    // The nickname, flag and sign-in popups are not in this list; the controller reaches them
    // through its popups, and the options popup has its own pointer to the flag popup.
    mainPage->outGamePopupList = {option, screens.coupon, screens.shop, screens.campaignSelect, screens.leaderBoard};
    option->outgameController = controller;
    option->flagPopup = flag;
}
