#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/DeployModel.h"
#include "match/HeadlessBattle.h"

// The engine of the balance lab: armies of one unit type filled to a cost, laid out on a board,
// and many headless battles fought on several threads at once. Each battle has its own world and
// its own random stream (both per thread), so the threads share nothing but the loaded content.
class BalanceLab {
public:
    static constexpr int kBoardTiles = 10;  // a 20 x 20 board of 2-unit tiles, as every board is

    // `count` units of one type at `level`, front row first (tile row 9 faces the enemy), each
    // row centred; a large unit takes a 3 x 3 block, so at most nine of them fit. Empty when the
    // board cannot hold that many.
    static std::optional<std::vector<DeployModel>> Layout(const std::string& characterId, bool large, int count, int level = 1);
    static int Capacity(bool large) { return large ? 9 : kBoardTiles * kBoardTiles; }

    // How many of each of two unit types (costs a and b) to field so that both sides spend the
    // same, or as nearly the same as unit granularity allows, close to `cost`: among costs within
    // a quarter of `cost` either way (and at least one unit a side), the pair with the smallest
    // difference, then the one nearest to `cost`. Both counts 0 when a unit costs more than
    // 1.25 x `cost`.
    struct Counts {
        int a = 0, b = 0;
    };
    static Counts EqualCost(int costA, int costB, int cost, int capacityA, int capacityB);

    // Fights every plan on `jobs` threads; results in the order of the plans, an empty result
    // with the reason in `errors` for a plan that could not start. `progress` (optional) is
    // called from the calling thread with the number of battles done so far.
    struct Outcome {
        std::optional<HeadlessBattleResult> result;
        std::string error;
    };
    static std::vector<Outcome> Fight(const std::vector<BattlePlan>& plans, int jobs,
                                      const std::function<void(size_t done)>& progress = {});
};
