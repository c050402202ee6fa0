#include "ui/outgame/screens/OutgameScreens.h"

OutgameScreens OutgameScreens::Build(World& world, GameObject* pageCanvas, GameObject* popupCanvas) {
    (void)world;
    (void)pageCanvas;
    (void)popupCanvas;
    OutgameScreens screens;
    return screens;
}
