/*
 * Sorts a roster's units into square cells on the x/z plane, so that a search reads nearby cells
 * instead of the whole list. Build copies the positions, fits the grid around them and files
 * roster indices into the cells; FirstInRange and Nearest then read those cells. The distances
 * come from the units' current transforms, so Build has to run again once units have moved. The
 * list is kept by pointer: it must outlive the index and stay unchanged between Build and the
 * searches.
 */
#include "match/RosterSpatialIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "units/CharacterState.h"

void RosterSpatialIndex::Build(const std::vector<CharacterState*>& list) {
    list_ = &list;
    positions_.resize(list.size());
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (size_t i = 0; i < list.size(); ++i) {
        positions_[i] = list[i]->transform().position();
        minX = std::min(minX, positions_[i].x);
        maxX = std::max(maxX, positions_[i].x);
        minZ = std::min(minZ, positions_[i].z);
        maxZ = std::max(maxZ, positions_[i].z);
    }
    cells_.clear();
    if (list.empty()) {
        columns_ = rows_ = 0;
        return;
    }
    originX_ = minX;
    originZ_ = minZ;
    // The extra cell gives the unit on the far edge a place: a span of 8 units makes 8 / 4 + 1 = 3
    // columns, and the unit at offset 8 falls into column 2.
    columns_ = std::max(1, int((maxX - minX) / kCellSize) + 1);
    rows_ = std::max(1, int((maxZ - minZ) / kCellSize) + 1);
    cells_.resize(size_t(columns_) * size_t(rows_));
    for (size_t i = 0; i < list.size(); ++i) {
        int cx = std::clamp(CellX(positions_[i].x), 0, columns_ - 1);
        int cz = std::clamp(CellZ(positions_[i].z), 0, rows_ - 1);
        // Filing in roster order keeps each cell's indices ascending, which FirstInRange needs to
        // stop early in a cell.
        cells_[size_t(cz) * size_t(columns_) + size_t(cx)].units.push_back(int(i));
    }
}

const RosterSpatialIndex::Cell* RosterSpatialIndex::CellAt(int cx, int cz) const {
    if (cx < 0 || cz < 0 || cx >= columns_ || cz >= rows_) return nullptr;
    return &cells_[size_t(cz) * size_t(columns_) + size_t(cx)];
}

CharacterState* RosterSpatialIndex::FirstInRange(glm::vec3 at, float range, const Skip& skip) const {
    // The negated test refuses a NaN range as well as zero and negative ones.
    if (!list_ || list_->empty() || !(range > 0)) return nullptr;
    int best = std::numeric_limits<int>::max();
    // The window is cut to the grid, so CellAt cannot return null in the loop; a range wholly
    // beside the grid gives an empty window.
    const int x0 = std::max(0, CellX(at.x - range)), x1 = std::min(columns_ - 1, CellX(at.x + range));
    const int z0 = std::max(0, CellZ(at.z - range)), z1 = std::min(rows_ - 1, CellZ(at.z + range));
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx)
            for (int i : CellAt(cx, cz)->units) {
                if (i >= best) break;  // ascending: nothing earlier left in this cell
                CharacterState* unit = (*list_)[size_t(i)];
                if (skip(unit) || !(glm::distance(at, unit->transform().position()) < range)) continue;
                best = i;
                break;
            }
    return best == std::numeric_limits<int>::max() ? nullptr : (*list_)[size_t(best)];
}

CharacterState* RosterSpatialIndex::Nearest(glm::vec3 at, const Skip& skip) const {
    if (!list_ || list_->empty()) return nullptr;
    int best = -1;
    float bestDistance = 0;
    auto consider = [&](int i) {
        CharacterState* unit = (*list_)[size_t(i)];
        if (skip(unit)) return;
        float d = glm::distance(at, unit->transform().position());
        if (best < 0 || d < bestDistance || (d == bestDistance && i < best)) {
            best = i;
            bestDistance = d;
        }
    };
    // Rings of cells around the searcher's cell, until no closer unit can lie further out.
    const int cx = std::clamp(CellX(at.x), 0, columns_ - 1), cz = std::clamp(CellZ(at.z), 0, rows_ - 1);
    // How far the searcher stands beyond the grid on the worse axis, zero inside it. Rings are
    // counted from the clamped cell, so this loosens the stopping test below.
    const float outside = std::max(
        {originX_ - at.x, at.x - (originX_ + columns_ * kCellSize), originZ_ - at.z, at.z - (originZ_ + rows_ * kCellSize), 0.0f});
    const int maxRing = std::max(columns_, rows_);
    for (int ring = 0; ring <= maxRing; ++ring) {
        // Every unit of this ring or beyond is at least this far from the searcher.
        if (best >= 0 && float(ring - 1) * kCellSize - 1.5f * outside > bestDistance) break;
        for (int z = cz - ring; z <= cz + ring; ++z) {
            const bool edgeRow = std::abs(z - cz) == ring;
            // Rows between the edges touch the ring only at both ends, so the step jumps across:
            // for ring 2 it is 4, from cx - 2 to cx + 2. Ring 0 needs step 1, as a step of 0 would
            // never end.
            for (int x = cx - ring; x <= cx + ring; x += (edgeRow || ring == 0) ? 1 : 2 * ring)
                if (const Cell* cell = CellAt(x, z))
                    for (int i : cell->units) consider(i);
        }
    }
    return best < 0 ? nullptr : (*list_)[size_t(best)];
}
