/*
 * Runs the home screen: Build creates the buttons and binds each to a handler, and the handlers
 * pass the click on. Battles and the rewarded video go to the OutgameController, popups are opened
 * by their position in outGamePopupList, and the news link goes to the device. Build leaves
 * outGamePopupList empty, so it has to be filled in the order of the position constants before
 * those buttons can open anything. Start fills in the texts Build left blank, while Refresh can be
 * called again whenever coins, tickets or the video's state change.
 */
#include "ui/outgame/UIPageMain.h"

#include "app/outgame/OutgameController.h"
#include "backend/ServerNetworkManager.h"
#include "platform/AdService.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIPopup.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/OutgameUI.h"
#include "ui/outgame/screens/UIPopupShop.h"

void UIPageMain::Awake() {
    // A controller that was assigned beforehand is kept.
    if (!outgameController) outgameController = world().FindObjectOfType<OutgameController>(true);
}

OutgameController* UIPageMain::Controller() {
    // Searches again if Awake found nothing, so a controller created later is still picked up. The
    // result can be null, and each handler checks it.
    if (!outgameController) outgameController = world().FindObjectOfType<OutgameController>(true);
    if (!outgameController) Log::Warning("UIPageMain: the scene has no OutgameController");
    return outgameController;
}

void UIPageMain::Start() {
    Refresh();
    // Build makes these four buttons with empty labels and this is where they get their text; a
    // label that was not assigned is skipped.
    if (campaignButtonText) campaignButtonText->text = OutgameUI::Localized("UI.Main.Campaign");
    if (sandboxButtonText) sandboxButtonText->text = OutgameUI::Localized("UI.Main.Sandbox");
    if (multiplayerButtonText) multiplayerButtonText->text = OutgameUI::Localized("UI.Main.Multiplayer");
    if (barrackButtonText) barrackButtonText->text = OutgameUI::Localized("UI.Main.Barrack");
}

std::string UIPageMain::FreeCoinLabel(int freeCoin) {
    return OutgameUI::LocalizedFormat("UI.Main.FreeCoin", {LocalizationService::Instance()->Number(freeCoin)});
}

void UIPageMain::Refresh() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    // Without a server both values are 0, which hides the bonus button below.
    const int adTicket = server ? server->adTicket : 0;
    const int freeCoin = server ? server->freeCoin : 0;
    const bool videoReady = AdService::Current().ProviderA().IsReady(PlacementAdProvider::kDefaultPlacement);
    // Both conditions are needed: a ready video with 0 tickets hides the button, and so do 3
    // tickets without a ready video.
    if (bonusCoinButton) bonusCoinButton->SetActive(videoReady && adTicket > 0);
    if (freeCoinButtonText) freeCoinButtonText->text = FreeCoinLabel(freeCoin);
}

void UIPageMain::OpenPopup(size_t position) {
    // The range test comes first because the second test indexes the list. A missing popup costs a
    // warning and the click does nothing.
    if (position >= outGamePopupList.size() || !outGamePopupList[position]) {
        Log::Warning("UIPageMain: no outgame popup at position " + std::to_string(position));
        return;
    }
    outGamePopupList[position]->Open();
}

void UIPageMain::OnSandBoxButtonClick() {
    if (OutgameController* controller = Controller()) controller->StartIngame(BattleType::SANDBOX);
}

void UIPageMain::OnMultiplayButtonClick() {
    if (OutgameController* controller = Controller()) controller->StartIngame(BattleType::MULTIPLAYER);
}

void UIPageMain::OnCampaignSelectButtonClick() { OpenPopup(kCampaignSelectPopup); }

void UIPageMain::OnShopButtonClick() {
    // The cast gives null for an empty entry as well as for a popup of another type. OpenPopup
    // then sorts it out: it opens the other popup in the ordinary way, or warns when there is
    // none.
    UIPopupShop* shop = kShopPopup < outGamePopupList.size() ? dynamic_cast<UIPopupShop*>(outGamePopupList[kShopPopup]) : nullptr;
    if (!shop) {
        OpenPopup(kShopPopup);
        return;
    }
    shop->OpenDefaultTypeShop();
}

void UIPageMain::OnLeaderBoardButtonClick() { OpenPopup(kLeaderBoardPopup); }
void UIPageMain::OnOptionButtonClick() { OpenPopup(kOptionPopup); }
void UIPageMain::OnCouponButtonClick() { OpenPopup(kCouponPopup); }

void UIPageMain::OnBonusCoinButtonClick() {
    if (OutgameController* controller = Controller()) controller->ShowFreeCoinAds();
}

// Searching backwards from position 0 can match only at the very start, so each test is a prefix
// test; an empty link fails both.
bool UIPageMain::IsWebAddress(const std::string& link) { return link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0; }

void UIPageMain::OnCrossPromotionButtonClick() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    const std::string link = server ? server->newsLink : std::string();
    // With no server the link is empty, so that case ends here too.
    if (!IsWebAddress(link)) {
        Log::Warning("UIPageMain.OnCrossPromotionButtonClick: the news link is not a web address: \"" + link + "\"");
        return;
    }
    Device::OpenURL(link);
}

UIPageMain* UIPageMain::Build(World& world, GameObject* pageCanvas) {
    using W = UIWidgets;
    GameObject* root = world.CreateObject("Main Page", pageCanvas);
    auto* rect = root->AddComponent<RectTransform>();
    rect->Stretch();
    // On a canvas 720 high the page becomes 636 high; moving its centre down by 42 puts the whole
    // 84 pixel gap at the top and keeps the bottom edges together.
    rect->sizeDelta = {0.0f, -84.0f};  // everything below the top bar
    rect->anchoredPosition = {0.0f, -42.0f};
    auto* page = root->AddComponent<UIPageMain>();

    // The page and the handler are captured by value because the clicks come after Build has
    // returned and its locals are gone.
    auto bind = [page](Button* button, void (UIPageMain::*handler)()) {
        button->onClick.Subscribe([page, handler] { (page->*handler)(); });
    };
    // Centres 380 apart across and 170 apart down leave gaps of 20 pixels between the four
    // buttons.
    const glm::vec2 big{360.0f, 150.0f};
    bind(W::MakeButton(world, root, "Campaign Button", "", big, {-190.0f, 110.0f}, UIPalette::kBlue, &page->campaignButtonText, 40),
         &UIPageMain::OnCampaignSelectButtonClick);
    bind(W::MakeButton(world, root, "Multiplayer Button", "", big, {190.0f, 110.0f}, UIPalette::kDanger, &page->multiplayerButtonText, 40),
         &UIPageMain::OnMultiplayButtonClick);
    bind(W::MakeButton(world, root, "Sandbox Button", "", big, {-190.0f, -60.0f}, UIPalette::kAccept, &page->sandboxButtonText, 40),
         &UIPageMain::OnSandBoxButtonClick);
    bind(W::MakeButton(world, root, "Barrack Button", "", big, {190.0f, -60.0f}, UIPalette::kGoldButton, &page->barrackButtonText, 40),
         &UIPageMain::OnShopButtonClick);

    // The bottom row is anchored to the page's lower edge. Its 190 wide buttons are placed 210
    // apart, again leaving 20 between them.
    const glm::vec2 small{190.0f, 64.0f};
    const glm::vec2 bottom{0.5f, 0.0f};
    bind(W::MakeButton(world, root, "LeaderBoard Button", OutgameUI::Localized("UI.Main.LeaderBoard"), small, {-420.0f, 28.0f},
                       UIPalette::kGrey, nullptr, 24, bottom),
         &UIPageMain::OnLeaderBoardButtonClick);
    bind(W::MakeButton(world, root, "Coupon Button", OutgameUI::Localized("UI.Main.Coupon"), small, {-210.0f, 28.0f}, UIPalette::kGrey,
                       nullptr, 24, bottom),
         &UIPageMain::OnCouponButtonClick);
    bind(W::MakeButton(world, root, "News Button", OutgameUI::Localized("UI.Main.News"), small, {0.0f, 28.0f}, UIPalette::kGrey, nullptr,
                       24, bottom),
         &UIPageMain::OnCrossPromotionButtonClick);
    bind(W::MakeButton(world, root, "Option Button", OutgameUI::Localized("UI.Main.Option"), small, {210.0f, 28.0f}, UIPalette::kGrey,
                       nullptr, 24, bottom),
         &UIPageMain::OnOptionButtonClick);
    Button* bonus = W::MakeButton(world, root, "Bonus Coin Button", "", {220.0f, 64.0f}, {430.0f, 28.0f}, UIPalette::kGoldButton,
                                  &page->freeCoinButtonText, 26, bottom);
    bind(bonus, &UIPageMain::OnBonusCoinButtonClick);
    // Refresh hides and shows this whole object, not just its label, so the page has to keep it.
    page->bonusCoinButton = bonus->gameObject();
    return page;
}
