#pragma once
#include <string>

#include "tools/PictureCanvas.h"

// The 196 flag pictures "Flag/000" ... "Flag/195" and the list that names them. Flags 0 to 194 are
// banners a player can choose: stripes, crosses, saltires, discs, stars, triangles and quarters in
// contrasting colours, every one different, the patterns taking turns so that neighbours in the
// selection differ. Flag 195 is the grey placeholder of a player who has not chosen one.
class FlagPainter {
public:
    static constexpr int kFlagCount = 196;
    static constexpr int kPlaceholder = 195;
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    static std::string ResourceName(int idx);  // "Flag/012"
    // The picture of a flag (indexes outside 0..195 give the placeholder), at 96 × 64 unless asked.
    static PictureCanvas Paint(int idx, int width = kWidth, int height = kHeight);
    // The flag list resource: {"flagResourceList": ["Flag/000", ..., "Flag/195"]}, indented.
    static std::string FlagListJson();
};
