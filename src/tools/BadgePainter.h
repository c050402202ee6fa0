#pragma once
#include <string>

#include "tools/PictureCanvas.h"

// The rank badges "Badge/Rank 0" (best) ... "Badge/Rank 14" (lowest). Tiers come in five metals of
// three steps each, from the best: diamond (a cut gem on a star burst), gold (a crowned shield),
// silver (a winged shield), bronze (a medal on a ribbon) and iron (a riveted shield). Within a metal
// the step shows as stars: three for its best tier, one for its lowest.
class BadgePainter {
public:
    static constexpr int kTierCount = 15;
    static constexpr int kDefaultSize = 128;

    static std::string ResourceName(int tier);  // "Badge/Rank <tier>"
    // A square transparent picture of the tier's badge; tiers outside 0..14 are clamped.
    static PictureCanvas Paint(int tier, int size = kDefaultSize);

    static int MetalOf(int tier) { return Clamp(tier) / 3; }      // 0 diamond ... 4 iron
    static int StarsOf(int tier) { return 3 - Clamp(tier) % 3; }  // 3 for the metal's best tier

private:
    static int Clamp(int tier) { return tier < 0 ? 0 : (tier >= kTierCount ? kTierCount - 1 : tier); }
};
