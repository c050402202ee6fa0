#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "match/CharacterListModel.h"

// A uniform grid over the units of one roster list, built from their positions at one frame.
// The searches answer exactly as a walk over the list in roster order would: the first unit in
// range, or the nearest with ties going to the earlier unit.
class RosterSpatialIndex {
public:
    using Skip = std::function<bool(const CharacterState*)>;
    static constexpr float kCellSize = 4.0f;  // world units

    void Build(const std::vector<CharacterState*>& list);
    // The earliest unit in roster order closer than range to at (straight-line distance).
    CharacterState* FirstInRange(glm::vec3 at, float range, const Skip& skip) const;
    // The unit with the smallest distance to at; on equal distances the earlier one.
    CharacterState* Nearest(glm::vec3 at, const Skip& skip) const;

private:
    struct Cell {
        std::vector<int> units;  // roster indices, ascending
    };
    const Cell* CellAt(int cx, int cz) const;
    int CellX(float x) const { return int(std::floor((x - originX_) / kCellSize)); }
    int CellZ(float z) const { return int(std::floor((z - originZ_) / kCellSize)); }

    const std::vector<CharacterState*>* list_ = nullptr;
    std::vector<glm::vec3> positions_;
    std::vector<Cell> cells_;
    float originX_ = 0, originZ_ = 0;
    int columns_ = 0, rows_ = 0;
};
