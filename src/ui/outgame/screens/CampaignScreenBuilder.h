#pragma once
#include <memory>

#include "platform/ObjectTemplate.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

class GameObject;
class UIPopupCampaignSelect;
class UITabCampaignSelect;
class World;

// Lays out the campaign selection popup, the campaign tab view of a page and their battle button
// template.
class CampaignScreenBuilder {
public:
    static UIPopupCampaignSelect* BuildPopup(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks);
    // Inactive under the page canvas.
    static UITabCampaignSelect* BuildTabView(World& world, GameObject* pageCanvas, std::shared_ptr<OutgameScreenHooks> hooks);
    // One ButtonInfoCampaign, 120 x 120 reference pixels.
    static ObjectTemplatePtr ButtonTemplate();
};
