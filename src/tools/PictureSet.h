#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/PictureCanvas.h"

// Every picture the studio paints without rendering: the rank badges, the interface icons and the
// flags, each with the file (relative to the content folder) it is kept in; and the flag list.
class PictureSet {
public:
    struct Entry {
        std::string file;  // "Badge/Rank 0.png"
        std::function<PictureCanvas()> paint;
    };
    static constexpr const char* kFlagListFile = "flags.json";

    static std::vector<Entry> All();
    // Paints every picture into the folder (made when missing) and writes the flag list there.
    // Counts the files written in *written; false at the first failure, with *error naming the file.
    static bool WriteAll(const std::string& contentFolder, int* written, std::string* error);
};
