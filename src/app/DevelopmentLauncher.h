#pragma once
#include <string>
#include <vector>

#include "data/CampaignType.h"
#include "platform/Component.h"

class Dropdown;
class Text;
class World;

// A temporary outgame page for development: it starts a campaign battle (chosen from a list) or a
// sandbox battle through the SceneChangeManager, shows the last battle's result and can quit. The
// outgame proper (sign-in, main page, shop, popups) replaces it.
class DevelopmentLauncher : public Component {
public:
    static constexpr const char* kCanvasName = "Development Launcher Canvas";

    struct CampaignChoice {
        CampaignType campaign;
        int index;  // 0-based within its campaign
        std::string label;
    };

    // Builds the page on its own canvas below the popup canvas.
    static DevelopmentLauncher* Build(World& world);

    std::vector<CampaignChoice> choices;
    Dropdown* campaignList = nullptr;
    Text* status = nullptr;

    void Start() override;

    void StartCampaign();
    void StartSandbox();
    void Quit();

private:
    void ShowLastResult();
    void StartBattle();
    Coroutine LoadInGameAfterFade();
    bool starting_ = false;
};
