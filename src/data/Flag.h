#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"

class MeshPart;

// One flag pole of a battlefield map. In multiplayer battles its cloth shows the player's flag
// (targetTeam 1) or the opponent's (any other value); campaign and sandbox battles hide the pole.
class Flag : public Component {
public:
    int32_t targetTeam = 1;
    MeshPart* renderToUse = nullptr;  // the flag cloth
    std::string mainTexture;          // the picture the cloth shows; empty until refreshed

    // Multiplayer only: shows the picture of the player's current flag index (options) or of the
    // opponent's index (FlagDataManager::opponentFlagIdx). Any other battle type changes nothing.
    void Refresh();
    // Hides the whole pole.
    void Hide();
};
