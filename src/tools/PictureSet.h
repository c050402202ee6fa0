#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/PictureCanvas.h"

// Every picture the studio paints without rendering: the rank badges and the interface icons, each
// with the file (relative to the content folder) it is kept in. The flags are the countries' own,
// rasterised by scripts/flags.py.
class PictureSet {
public:
    struct Entry {
        std::string file;  // "Badge/Rank 0.png"
        std::function<PictureCanvas()> paint;
    };
    static std::vector<Entry> All();
    // Paints every picture into the folder (made when missing).
    // Counts the files written in *written; false at the first failure, with *error naming the file.
    static bool WriteAll(const std::string& contentFolder, int* written, std::string* error);
};
