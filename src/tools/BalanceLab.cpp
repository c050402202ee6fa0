/*
 * Sets up and runs batches of battles: EqualCost picks how many units each side gets, Layout
 * places them on the board, and Fight spreads the finished plans over threads. Counts from
 * EqualCost stay within the capacities it is given, which Layout needs in order to return a
 * formation. Fight's outcomes keep the order of the plans, whichever battle ends first.
 */
#include "tools/BalanceLab.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Log.h"

std::optional<std::vector<DeployModel>> BalanceLab::Layout(const std::string& characterId, bool large, int count, int level) {
    if (count < 0 || count > Capacity(large)) return std::nullopt;
    std::vector<DeployModel> units;
    auto add = [&](int x, int y) {
        DeployModel d;
        d.characterId = characterId;
        d.level = level;
        d.x = x;
        d.y = y;
        units.push_back(d);
    };
    const int perRow = large ? 3 : kBoardTiles;
    for (int row = 0; row * perRow < count; ++row) {
        const int inRow = std::min(perRow, count - row * perRow);
        // Centres a row that isn't full, leaning left when the spare places are odd: one large
        // unit gets first = 1 and x = 4, two get x = 1 and 4.
        const int first = (perRow - inRow) / 2;
        for (int k = 0; k < inRow; ++k) {
            if (large)
                add(1 + 3 * (first + k), kBoardTiles - 2 - 3 * row);  // block centres 1, 4, 7
            else
                add(first + k, kBoardTiles - 1 - row);
        }
    }
    return units;
}

BalanceLab::Counts BalanceLab::EqualCost(int costA, int costB, int cost, int capacityA, int capacityB) {
    Counts best;
    if (costA <= 0 || costB <= 0 || cost <= 0) return best;
    // A target of 140 allows 105 to 175. For costs 10 and 30, 12 against 4 and 15 against 5 both
    // spend equally, but 150 each is nearer to 140 than 120, so 15 against 5 wins if both fit.
    const int low = cost - cost / 4, high = cost + cost / 4;
    int bestGap = -1, bestOff = 0;
    for (int a = 1; a <= capacityA && a * costA <= high; ++a) {
        const int spentA = a * costA;
        // The b nearest to spending what a spends, within the window.
        for (int b : {spentA / costB, spentA / costB + 1}) {
            if (b < 1 || b > capacityB || b * costB > high) continue;
            const int spentB = b * costB;
            // One against one is let through below the window.
            if (std::max(spentA, spentB) < low && !(a == 1 && b == 1)) continue;
            const int gap = std::abs(spentA - spentB);
            const int off = std::abs(spentA + spentB - 2 * cost);
            if (bestGap < 0 || gap < bestGap || (gap == bestGap && off < bestOff)) {
                best = {a, b};
                bestGap = gap;
                bestOff = off;
            }
        }
    }
    return best;
}

std::vector<BalanceLab::Outcome> BalanceLab::Fight(const std::vector<BattlePlan>& plans, int jobs,
                                                   const std::function<void(size_t)>& progress) {
    std::vector<Outcome> out(plans.size());
    std::atomic<size_t> next{0}, done{0};
    auto worker = [&] {
        // The atomic increment gives each index to one worker, so the workers write to separate
        // entries of `out` without a lock.
        for (size_t i = next++; i < plans.size(); i = next++) {
            std::string error;
            out[i].result = HeadlessBattle::Run(plans[i], &error);
            if (!out[i].result) out[i].error = error;
            ++done;
        }
    };
    const int threads = std::max(1, std::min<int>(jobs, int(plans.size())));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    // The calling thread polls and reports, so `progress` needs no locking of its own.
    while (done < plans.size()) {
        if (progress) progress(done);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    for (auto& t : pool) t.join();
    if (progress) progress(done);
    return out;
}
