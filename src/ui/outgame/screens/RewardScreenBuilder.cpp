/*
 * Builds the daily reward, coupon and news popups under the popup canvas and connects their
 * buttons to methods of the popup components. The daily reward popup gets an empty grid and a day
 * template to fill it with, while the coupon and news popups are laid out completely here. Daily
 * reward and coupon keep a reference to the shared hooks; news takes none. Each click handler
 * captures its popup as a plain pointer, so the popup has to outlive the clicks on its buttons.
 */
#include "ui/outgame/screens/RewardScreenBuilder.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/UIGridLayout.h"
#include "ui/UIServices.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/screens/ListItemReward.h"
#include "ui/outgame/screens/UIPopupCoupon.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"

namespace {
using W = UIWidgets;

// Serves as both the day's root size and the grid cell. The days share a 940 wide board: five
// columns take 5 x 172 = 860 and leave 80 for gaps, whereas six would need 1032 and overflow.
constexpr glm::vec2 kDaySize{172.0f, 200.0f};
constexpr int kCouponCharacterLimit = 64;

// Creates one day with empty texts and two full-size overlays, received and locked. The overlays
// are added after the coin and the labels so that they draw on top of them.
GameObject* BuildDay(World& world, GameObject* parent) {
    GameObject* root = W::Node(world, "List Item Reward", parent, kDaySize, {0.0f, 0.0f});
    root->AddComponent<Image>("", UIPalette::kPanelLight);
    auto* day = root->AddComponent<ListItemReward>();
    day->dayText = W::Label(world, root, "Day", "", 24, {150.0f, 36.0f}, {0.0f, 70.0f});
    W::Picture(world, root, "Coin", "Coin", {64.0f, 64.0f}, {0.0f, 5.0f});
    day->coinAmountText = W::Label(world, root, "Coin Amount", "", 26, {150.0f, 36.0f}, {0.0f, -60.0f}, TextAlignment::Center,
                                   UIPalette::kGold);
    GameObject* received = W::Stretched(world, "Received Panel", root);
    received->AddComponent<Image>("", UIPalette::kReceived);
    W::Picture(world, received, "Check", "Check", {72.0f, 72.0f}, {0.0f, 5.0f});
    // Both overlays start hidden, so a fresh day looks neither received nor locked until its state
    // is applied through receivedPanel and lockPanel.
    received->SetActive(false);
    day->receivedPanel = received;
    GameObject* locked = W::Stretched(world, "Lock Panel", root);
    locked->AddComponent<Image>("", UIPalette::kShade);
    W::Picture(world, locked, "Lock", "Lock", {56.0f, 56.0f}, {0.0f, 5.0f});
    locked->SetActive(false);
    day->lockPanel = locked;
    return root;
}
}  // namespace

// One template is created on first use and then shared; the static's initialisation runs once even
// with concurrent first calls.
ObjectTemplatePtr RewardScreenBuilder::DayTemplate() {
    static const ObjectTemplatePtr kDay = std::make_shared<CodeTemplate>("DailyReward/List Item Reward", BuildDay);
    return kDay;
}

UIPopupDailyReward* RewardScreenBuilder::BuildDailyReward(World& world, GameObject* popupCanvas,
                                                          std::shared_ptr<OutgameScreenHooks> hooks) {
    const std::string title = UIServices::Localized("UI.DailyRewardPopup.Title");
    GameObject* root = W::PopupFrame(world, "Daily Reward Popup", popupCanvas, {1000.0f, 460.0f}, title);
    auto* popup = root->AddComponent<UIPopupDailyReward>();
    popup->hooks = std::move(hooks);
    W::CloseButton(world, root, popup);
    GameObject* board = W::Node(world, "Board", root, {940.0f, 220.0f}, {0.0f, 20.0f});
    // The column count equals the number of days, which puts them in a single row. The grid hangs
    // directly on a plain node, as this popup has no scrolling.
    auto* grid = W::MakeListContent(world, board, "Days", kDaySize, UIPopupDailyReward::kDays);
    popup->listItemRewardParent = grid->gameObject();
    popup->listItemReward = DayTemplate();
    // The caption starts empty and its Text is stored in claimButtonText, so that the popup can
    // change the wording along with its state. The button's top edge at -138 stays clear of the
    // board's bottom edge at -90.
    popup->claimButton = W::MakeButton(world, root, "Claim Button", "", {260.0f, 64.0f}, {0.0f, -170.0f}, UIPalette::kAccept,
                                       &popup->claimButtonText, 24);
    popup->claimButton->onClick.Subscribe([popup] { popup->OnClaimButtonClick(); });
    return popup;
}

UIPopupCoupon* RewardScreenBuilder::BuildCoupon(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks) {
    const std::string title = UIServices::Localized("UI.Coupon.Title");
    GameObject* root = W::PopupFrame(world, "Coupon Popup", popupCanvas, {640.0f, 360.0f}, title);
    auto* popup = root->AddComponent<UIPopupCoupon>();
    popup->hooks = std::move(hooks);
    W::CloseButton(world, root, popup);
    // The background image and the input component sit on the same object, so the visible box and
    // the field share one rectangle.
    GameObject* field = W::Node(world, "Coupon Code", root, {480.0f, 64.0f}, {0.0f, 20.0f});
    field->AddComponent<Image>("", UIPalette::kPanelLight);
    popup->textField = field->AddComponent<InputField>();
    // Caps the typed code at 64 characters before OnAcceptButton gets to use it.
    popup->textField->characterLimit = kCouponCharacterLimit;
    popup->textField->placeholder = UIServices::Localized("UI.Coupon.Placeholder");
    Button* accept = W::MakeButton(world, root, "Accept Button", UIServices::Localized("UI.Coupon.Accept"), {220.0f, 64.0f},
                                   {0.0f, -100.0f}, UIPalette::kAccept, nullptr, 24);
    accept->onClick.Subscribe([popup] { popup->OnAcceptButton(); });
    return popup;
}

// Picture and texts are set once during the build, so the component needs no pointers to them.
// From top to bottom the picture ends at y -90, the text spans -100 to -160 and the link button
// -173 to -237, within the frame's lower edge at -260.
UIPopupNews* RewardScreenBuilder::BuildNews(World& world, GameObject* popupCanvas) {
    const std::string title = UIServices::Localized("UI.News.Title");
    GameObject* root = W::PopupFrame(world, "News Popup", popupCanvas, {760.0f, 520.0f}, title);
    auto* popup = root->AddComponent<UIPopupNews>();
    W::CloseButton(world, root, popup);
    W::Picture(world, root, "News Picture", "News", {680.0f, 260.0f}, {0.0f, 40.0f});
    W::Label(world, root, "News Text", UIServices::Localized("UI.News.Body"), 22, {680.0f, 60.0f}, {0.0f, -130.0f});
    Button* link = W::MakeButton(world, root, "Link Button", UIServices::Localized("UI.News.Link"), {260.0f, 64.0f}, {0.0f, -205.0f},
                                 UIPalette::kButton, nullptr, 24);
    link->onClick.Subscribe([popup] { popup->OnLinkButton(); });
    return popup;
}
