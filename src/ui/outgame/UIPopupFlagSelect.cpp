/*
 * Lets the player pick a flag from a scrolling grid. Start calls Init, which makes one button per
 * flag from the template, sorted by name, and gives each button its flag index. A click sends that
 * index to the server, and the reply updates the OptionManager, redraws the views that show the
 * flag and closes the popup. There are two ways to close: Close, which refuses while no flag is
 * chosen, and CloseWithoutCheck, which the server replies use and which waits for the opening to
 * finish.
 */
#include "ui/outgame/UIPopupFlagSelect.h"

#include "app/OptionManager.h"
#include "backend/ServerNetworkManager.h"
#include "data/FlagDataManager.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/ListItemFlag.h"
#include "ui/outgame/OutgameUI.h"

namespace {
// The flag picture is the button; the country's name sits under it.
GameObject* BuildFlagButton(World& world, GameObject* parent) {
    GameObject* object = UIWidgets::Node(world, "Flag Button", parent,
                                         {UIPopupFlagSelect::kPictureWidth, UIPopupFlagSelect::kPictureHeight}, {0.0f, 0.0f},
                                         UIWidgets::kTopLeft);
    object->AddComponent<Image>("", Colors::kWhite);
    object->AddComponent<Button>();
    auto* item = object->AddComponent<ListItemFlag>();
    const float nameWidth = UIPopupFlagSelect::kCellWidth - 8.0f;
    // What the cell has left below the picture, less a margin: 118 - 64 - 12 = 42 pixels.
    const float nameHeight = UIPopupFlagSelect::kCellHeight - UIPopupFlagSelect::kPictureHeight - 12.0f;
    item->nameText = UIWidgets::Label(world, object, "Name", "", 15, {nameWidth, nameHeight}, {0.0f, -2.0f}, TextAlignment::Center,
                                      UIPalette::kMuted, {0.5f, 0.0f});
    // The label is anchored to the picture's bottom edge. Moving its pivot to its own top makes it
    // hang from there, starting 2 pixels below; with the pivot at the bottom it would cover the
    // picture.
    if (auto* nameRect = item->nameText->gameObject()->GetComponent<RectTransform>()) nameRect->pivot = {0.5f, 1.0f};
    return object;
}
}  // namespace

ObjectTemplatePtr UIPopupFlagSelect::DefaultFlagButtonTemplate() {
    // A template already registered under this name is used as it is, so the built-in one is only
    // the fallback and is registered once.
    if (ObjectTemplatePtr found = Resources::LoadTemplate(kFlagButtonTemplate)) return found;
    Resources::RegisterTemplate(kFlagButtonTemplate, std::make_shared<CodeTemplate>(kFlagButtonTemplate, BuildFlagButton));
    return Resources::LoadTemplate(kFlagButtonTemplate);
}

void UIPopupFlagSelect::Start() { Init(); }

void UIPopupFlagSelect::Init() {
    if (isInited) return;
    isInited = true;
    FlagDataManager* flags = FlagDataManager::Instance();
    if (!flags || !flagParent || !flagButtonTemplate) {
        Log::Warning("UIPopupFlagSelect.Init: no flag list, container or button template");
        return;
    }
    // With 196 entries, indexes 0 to 194 get buttons and the placeholder at 195 gets none.
    const int32_t choosable = flags->GetFlagResourceListCount() - 1;
    std::vector<std::string> names;
    for (int32_t idx = 0; idx < choosable; ++idx) names.push_back(flags->GetFlagName(idx));
    // Maps each grid slot to a flag index: an order of 2, 0, 1 puts flag 2 in the first cell. The
    // names were added in index order, so a position in names is also a flag index.
    const std::vector<size_t> order = LocalizationService::CollationOrder(names, LocalizationService::Instance()->CurrentLanguage());
    for (size_t slot = 0; slot < order.size(); ++slot) {
        const int32_t idx = int32_t(order[slot]);
        GameObject* button = flagButtonTemplate->Instantiate(world(), flagParent);
        // Skips the cell but not its slot, so the other buttons keep their places.
        if (!button) continue;
        if (auto* image = button->GetComponent<Image>()) image->sprite = flags->GetFlagResource(idx);
        if (auto* item = button->GetComponent<ListItemFlag>()) {
            item->flagIdx = idx;
            if (item->nameText) item->nameText->text = names[size_t(idx)];
        }
        // The click passes on the flag index, not the slot: the slot depends on the language's
        // sorting, while the server and OptionManager work with the index.
        if (auto* click = button->GetComponent<Button>()) click->onClick.Subscribe([this, idx] { OnFlagButtonClick(idx); });
        PlaceButton(button, int32_t(slot));
    }
    // Adding kColumns - 1 rounds the row count up: 13 flags need (13 + 5) / 6 = 3 rows, so the
    // height is 3 * 118 + 8 = 362.
    if (auto* rect = flagParent->GetComponent<RectTransform>())
        rect->sizeDelta.y = float((choosable + kColumns - 1) / kColumns) * kCellHeight + 8.0f;
}

void UIPopupFlagSelect::PlaceButton(GameObject* button, int32_t slot) {
    auto* rect = button->GetComponent<RectTransform>();
    if (!rect) return;
    // Centres the 96 wide picture in its 150 wide cell, 27 pixels from either side.
    const float inset = (kCellWidth - kPictureWidth) / 2.0f;
    // Measured from the grid's top left corner with y negative downwards. Slot 7 is column 1, row
    // 1: x = 8 + 27 + 150 = 185 and y = -8 - 118 = -126.
    rect->anchoredPosition = {8.0f + inset + float(slot % kColumns) * kCellWidth, -8.0f - float(slot / kColumns) * kCellHeight};
}

void UIPopupFlagSelect::Close() {
    OptionManager* options = OptionManager::Instance();
    // A missing OptionManager counts as no choice, so the popup stays open then too.
    if (!options || options->CurrentFlagIdx() == OptionManager::kNoFlagChosen) return;
    UIPopup::Close();
}

void UIPopupFlagSelect::CloseWithoutCheck() {
    // A reply can arrive while the popup is still opening; the close is then only noted, and
    // OnOpen carries it out.
    if (isOpening) {
        closeWhenOpened_ = true;
        return;
    }
    UIPopup::Close();
}

void UIPopupFlagSelect::OnOpen() {
    if (!closeWhenOpened_) return;
    // Cleared before closing, otherwise the next opening would close itself at once.
    closeWhenOpened_ = false;
    UIPopup::Close();
}

void UIPopupFlagSelect::OnFlagButtonClick(int32_t flagIdx) {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!server) {
        Log::Warning("UIPopupFlagSelect.OnFlagButtonClick: no ServerNetworkManager");
        return;
    }
    OutgameUI::ShowLoading(world());
    // Both replies use this popup and arrive later, so they go through guard_, which OnDestroy
    // revokes. Each has to hide the loading canvas shown above.
    server->SetPlayerFlag(flagIdx, guard_([this, flagIdx] {
                              Log::Info("UIPopupFlagSelect.OnFlagButtonClick: flag " + std::to_string(flagIdx) + " saved");
                              OutgameUI::HideLoading(world());
                              // Has to come before the redraws, because the top bar reads the
                              // index from OptionManager.
                              OptionManager::Instance()->SetCurrentFlagIdx(flagIdx);
                              OutgameUI::RefreshOptionPopupIfOpen(world());
                              OutgameUI::RefreshTopBar(world());
                              CloseWithoutCheck();
                          }),
                          guard_([this] {
                              OutgameUI::HideLoading(world());
                              CloseWithoutCheck();
                          }));
}

void UIPopupFlagSelect::OnDestroy() {
    guard_.Revoke();
    UIPopup::OnDestroy();
}

UIPopupFlagSelect* UIPopupFlagSelect::Build(World& world, GameObject* popupCanvas) {
    using W = UIWidgets;
    GameObject* frame = W::PopupFrame(world, "Popup Flag Select", popupCanvas, {980.0f, 640.0f}, OutgameUI::Localized("UI.Flag.Title"),
                                      Colors::kWhite);
    auto* popup = frame->AddComponent<UIPopupFlagSelect>();
    W::CloseButton(world, frame, popup);

    GameObject* viewport = W::Node(world, "Flag Scroll View", frame, {kColumns * kCellWidth + 16.0f, 540.0f}, {0.0f, -30.0f});
    viewport->AddComponent<Image>("", UIPalette::kPanelLight);
    auto* scroll = viewport->AddComponent<ScrollView>();
    // The scroll view stacks the entries of its content; its one entry is the grid of flags, as tall
    // as its rows (set by Init), so that the whole grid scrolls.
    GameObject* content = W::Node(world, "Content", viewport, {kColumns * kCellWidth + 16.0f, 540.0f}, {0.0f, 0.0f});
    scroll->content = content;
    // Starts with no height, since the number of rows is known only in Init. Anchored at the top,
    // it grows downwards.
    popup->flagParent = W::Node(world, "Flag Grid", content, {kColumns * kCellWidth + 16.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f});
    popup->flagButtonTemplate = DefaultFlagButtonTemplate();
    return popup;
}
