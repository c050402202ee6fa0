#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

class GameObject;
class OutgameController;
class Text;
class UIPopup;
class World;

// The outgame's home screen: the buttons that start a sandbox or multiplayer battle and open the
// campaign selection, the shop (barracks), the leaderboard, the options and the coupon entry, the
// free coin button (a rewarded video) and the news link. Refresh redraws it from the player's data;
// the free coin button's visibility is decided only there. (Defined in UIPageMainImpl.cpp: source
// names ending in "Main.cpp" are the build's program entry points.)
class UIPageMain : public Component {
public:
    // Positions in outGamePopupList.
    static constexpr size_t kOptionPopup = 0;
    static constexpr size_t kCouponPopup = 1;
    static constexpr size_t kShopPopup = 2;
    static constexpr size_t kCampaignSelectPopup = 3;
    static constexpr size_t kLeaderBoardPopup = 4;

    Text* campaignButtonText = nullptr;
    Text* sandboxButtonText = nullptr;
    Text* multiplayerButtonText = nullptr;
    Text* barrackButtonText = nullptr;
    Text* freeCoinButtonText = nullptr;
    GameObject* bonusCoinButton = nullptr;
    std::vector<UIPopup*> outGamePopupList;  // options, coupon, shop, campaign selection, leaderboard
    OutgameController* outgameController = nullptr;

    void Awake() override;  // finds the scene's OutgameController
    void Start() override;  // Refresh, then the four localised labels
    void Refresh();

    void OnSandBoxButtonClick();
    void OnMultiplayButtonClick();
    void OnCampaignSelectButtonClick();
    void OnShopButtonClick();
    void OnLeaderBoardButtonClick();
    void OnOptionButtonClick();
    void OnCouponButtonClick();
    void OnBonusCoinButtonClick();
    void OnCrossPromotionButtonClick();

    // "FREE x{0}" (localised) filled with the coins of one free coin bundle.
    static std::string FreeCoinLabel(int freeCoin);
    // Only web addresses (http and https) are opened from the title configuration.
    static bool IsWebAddress(const std::string& link);

    // The page on the page canvas, below the top bar; its buttons are bound to the handlers.
    static UIPageMain* Build(World& world, GameObject* pageCanvas);

private:
    OutgameController* Controller();
    void OpenPopup(size_t position);
};
