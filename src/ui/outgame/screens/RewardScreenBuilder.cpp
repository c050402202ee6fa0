#include "ui/outgame/screens/RewardScreenBuilder.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/outgame/screens/ListItemReward.h"
#include "ui/outgame/screens/ScreenSupport.h"
#include "ui/outgame/screens/ScreenWidgets.h"
#include "ui/outgame/screens/UIGridLayout.h"
#include "ui/outgame/screens/UIPopupCoupon.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"

namespace {
using W = ScreenWidgets;

constexpr glm::vec2 kDaySize{172.0f, 200.0f};
constexpr int kCouponCharacterLimit = 64;

GameObject* BuildDay(World& world, GameObject* parent) {
    GameObject* root = W::Widget(world, "List Item Reward", parent, kDaySize, {0.0f, 0.0f});
    root->AddComponent<Image>("", W::kInset);
    auto* day = root->AddComponent<ListItemReward>();
    day->dayText = W::Label(world, root, "Day", "", 24, {150.0f, 36.0f}, {0.0f, 70.0f});
    W::Picture(world, root, "Coin", "Coin", {64.0f, 64.0f}, {0.0f, 5.0f});
    day->coinAmountText = W::Label(world, root, "Coin Amount", "", 26, {150.0f, 36.0f}, {0.0f, -60.0f}, W::kGold);
    GameObject* received = W::Stretched(world, "Received Panel", root);
    received->AddComponent<Image>("", Color{0.10f, 0.35f, 0.15f, 0.65f});
    W::Picture(world, received, "Check", "Check", {72.0f, 72.0f}, {0.0f, 5.0f});
    received->SetActive(false);
    day->receivedPanel = received;
    GameObject* locked = W::Stretched(world, "Lock Panel", root);
    locked->AddComponent<Image>("", Color{0.0f, 0.0f, 0.0f, 0.6f});
    W::Picture(world, locked, "Lock", "Lock", {56.0f, 56.0f}, {0.0f, 5.0f});
    locked->SetActive(false);
    day->lockPanel = locked;
    return root;
}
}  // namespace

ObjectTemplatePtr RewardScreenBuilder::DayTemplate() {
    static const ObjectTemplatePtr kDay = std::make_shared<CodeTemplate>("DailyReward/List Item Reward", BuildDay);
    return kDay;
}

UIPopupDailyReward* RewardScreenBuilder::BuildDailyReward(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks) {
    const std::string title = ScreenSupport::Localized("UI.DailyRewardPopup.Title");
    GameObject* root = W::PopupObject(world, popupCanvas, "Daily Reward Popup", {1000.0f, 460.0f}, &title);
    auto* popup = root->AddComponent<UIPopupDailyReward>();
    popup->hooks = std::move(hooks);
    W::CloseButton(world, root, popup);
    GameObject* board = W::Widget(world, "Board", root, {940.0f, 220.0f}, {0.0f, 20.0f});
    auto* grid = W::MakeListContent(world, board, "Days", kDaySize, UIPopupDailyReward::kDays);
    popup->listItemRewardParent = grid->gameObject();
    popup->listItemReward = DayTemplate();
    popup->claimButton = W::MakeButton(world, root, "Claim Button", "", {260.0f, 64.0f}, {0.0f, -170.0f}, W::kAccept, &popup->claimButtonText);
    popup->claimButton->onClick.Subscribe([popup] { popup->OnClaimButtonClick(); });
    return popup;
}

UIPopupCoupon* RewardScreenBuilder::BuildCoupon(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks) {
    const std::string title = ScreenSupport::Localized("UI.Coupon.Title");
    GameObject* root = W::PopupObject(world, popupCanvas, "Coupon Popup", {640.0f, 360.0f}, &title);
    auto* popup = root->AddComponent<UIPopupCoupon>();
    popup->hooks = std::move(hooks);
    W::CloseButton(world, root, popup);
    GameObject* field = W::Widget(world, "Coupon Code", root, {480.0f, 64.0f}, {0.0f, 20.0f});
    field->AddComponent<Image>("", W::kInset);
    popup->textField = field->AddComponent<InputField>();
    popup->textField->characterLimit = kCouponCharacterLimit;
    popup->textField->placeholder = ScreenSupport::Localized("UI.Coupon.Placeholder");
    Button* accept = W::MakeButton(world, root, "Accept Button", ScreenSupport::Localized("UI.Coupon.Accept"), {220.0f, 64.0f},
                                   {0.0f, -100.0f}, W::kAccept);
    accept->onClick.Subscribe([popup] { popup->OnAcceptButton(); });
    return popup;
}

UIPopupNews* RewardScreenBuilder::BuildNews(World& world, GameObject* popupCanvas) {
    const std::string title = ScreenSupport::Localized("UI.News.Title");
    GameObject* root = W::PopupObject(world, popupCanvas, "News Popup", {760.0f, 520.0f}, &title);
    auto* popup = root->AddComponent<UIPopupNews>();
    W::CloseButton(world, root, popup);
    W::Picture(world, root, "News Picture", "News", {680.0f, 260.0f}, {0.0f, 40.0f});
    W::Label(world, root, "News Text", ScreenSupport::Localized("UI.News.Body"), 22, {680.0f, 60.0f}, {0.0f, -130.0f});
    Button* link = W::MakeButton(world, root, "Link Button", ScreenSupport::Localized("UI.News.Link"), {260.0f, 64.0f}, {0.0f, -205.0f},
                                 W::kButton);
    link->onClick.Subscribe([popup] { popup->OnLinkButton(); });
    return popup;
}
