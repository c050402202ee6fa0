#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/PictureCanvas.h"

// The heat-map picture of a score matrix: units on both axes (rows: the unit whose score it is),
// each cell coloured from red (0) through yellow (0.5) to green (1), grey where no battle
// decided, and a last column with the row's mean. Labels are drawn in a built-in 5 x 7 pixel
// font, in capitals.
class BalanceHeatMap {
public:
    static PictureCanvas Paint(const std::vector<std::string>& labels, const std::vector<std::vector<std::optional<double>>>& score,
                               const std::vector<std::optional<double>>& rowMean);
};
