#pragma once
#include <memory>

#include "platform/ObjectTemplate.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

class GameObject;
class UIPopupShop;
class UIPopupUnitDetailInfo;
class World;

// Lays out the shop popup (three camp tabs over a scrolling grid of unit entries), its entry
// template and the unit detail popup.
class ShopScreenBuilder {
public:
    static UIPopupShop* BuildShop(World& world, GameObject* popupCanvas, std::shared_ptr<OutgameScreenHooks> hooks);
    static UIPopupUnitDetailInfo* BuildUnitDetailInfo(World& world, GameObject* popupCanvas);
    // One ListItemHero entry, 268 x 250 reference pixels.
    static ObjectTemplatePtr EntryTemplate();
};
