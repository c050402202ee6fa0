/*
 * Shows the player's status in a bar of pictures and texts. Build creates the widgets and keeps
 * pointers to those that change, and Refresh copies the current values into them from the server,
 * option and flag managers. The bar does not watch these sources, so code that changes a value has
 * to call Refresh afterwards, as the flag and nickname popups do through OutgameUI.
 */
#include "ui/outgame/UIPageTopBar.h"

#include "app/OptionManager.h"
#include "backend/ServerNetworkManager.h"
#include "data/FlagDataManager.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/OutgameUI.h"

// The space before the number belongs to the prefix: tier 3 gives "Badge/Rank 3".
std::string UIPageTopBar::BadgeResource(int tier) { return kBadgePrefix + std::to_string(tier); }

void UIPageTopBar::Start() { Refresh(); }

void UIPageTopBar::Refresh() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    // With no server the bar is left as it was, not blanked.
    if (!server) return;
    if (badgeIcon) badgeIcon->sprite = BadgeResource(server->tier);
    OptionManager* options = OptionManager::Instance();
    FlagDataManager* flags = FlagDataManager::Instance();
    if (options && flags) {
        // Picture and name use the same index, so they belong to the same flag.
        if (flag) flag->sprite = flags->GetFlagResource(options->CurrentFlagIdx());
        if (flagName) flagName->text = flags->GetFlagName(options->CurrentFlagIdx());
    }
    if (nickName) nickName->text = server->nickName.value_or("");
    LocalizationService* texts = LocalizationService::Instance();
    if (elo) elo->text = texts->Number(server->elo);
    if (coinCount) coinCount->text = texts->Number(server->coin);
}

UIPageTopBar* UIPageTopBar::Build(World& world, GameObject* pageCanvas) {
    using W = UIWidgets;
    GameObject* bar = W::Node(world, "Top Bar", pageCanvas, {1280.0f, 84.0f}, {0.0f, 0.0f}, {0.5f, 1.0f});
    bar->AddComponent<Image>("", UIPalette::kBar);
    auto* topBar = bar->AddComponent<UIPageTopBar>();
    const glm::vec2 left{0.0f, 0.5f};
    topBar->badgeIcon = W::Panel(world, "Badge Icon", bar, {64.0f, 64.0f}, {16.0f, 0.0f}, Colors::kWhite, left);
    topBar->flag = W::Panel(world, "Flag", bar, {84.0f, 56.0f}, {96.0f, 8.0f}, Colors::kWhite, left);
    // Centred under the flag: the flag spans 96 to 180 and the name 63 to 213, both with their
    // middle at 138.
    topBar->flagName = W::Label(world, bar, "Flag Name", "", 14, {150.0f, 20.0f}, {63.0f, -30.0f}, TextAlignment::Center, UIPalette::kMuted,
                                left);
    topBar->nickName = W::Label(world, bar, "Nick Name", "", 30, {420.0f, 48.0f}, {200.0f, 0.0f}, TextAlignment::Left, Colors::kWhite,
                                left);

    const glm::vec2 right{1.0f, 0.5f};
    W::Label(world, bar, "Elo Caption", OutgameUI::Localized("UI.TopBar.Elo"), 22, {90.0f, 40.0f}, {-420.0f, 0.0f}, TextAlignment::Right,
             UIPalette::kMuted, right);
    // Starts 410 from the right edge, 10 pixels after the caption, which ends at 420.
    topBar->elo = W::Label(world, bar, "Elo", "", 30, {120.0f, 48.0f}, {-290.0f, 0.0f}, TextAlignment::Left, Colors::kWhite, right);
    W::Panel(world, "Coin Icon", bar, {40.0f, 40.0f}, {-210.0f, 0.0f}, UIPalette::kPicture, right)->sprite = "Icon/Coin";
    topBar->coinCount = W::Label(world, bar, "Coin Count", "", 30, {170.0f, 48.0f}, {-24.0f, 0.0f}, TextAlignment::Right, Colors::kWhite,
                                 right);
    return topBar;
}
