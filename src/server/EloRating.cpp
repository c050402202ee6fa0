/*
 * Computes ladder tiers and rating changes from plain numbers, without any state.
 */
#include "server/EloRating.h"

#include <algorithm>
#include <cmath>

namespace {
// Lowest rating of each tier, best tier first.
constexpr int kTierFloors[] = {2750, 2500, 2200, 2050, 1900, 1750, 1700, 1650, 1600, 1575, 1550, 1525, 1475, 1425};
}  // namespace

int EloRating::TierOfElo(int elo) {
    // The first floor reached wins: 1500 misses 1525 at index 11 but reaches 1475 at index 12, so
    // its tier is 12.
    for (int tier = 0; tier < kLowestTier; ++tier)
        if (elo >= kTierFloors[tier]) return tier;
    return kLowestTier;
}

double EloRating::ExpectedScore(int elo, int opponentElo) { return 1.0 / (1.0 + std::pow(10.0, double(opponentElo - elo) / 400.0)); }

int EloRating::Updated(int elo, int opponentElo, bool won, int kFactor, int floor) {
    // With equal ratings and kFactor 32, a win gives 32 * (1 - 0.5) = +16.
    double change = kFactor * ((won ? 1.0 : 0.0) - ExpectedScore(elo, opponentElo));
    int rounded = int(std::lround(change));
    return std::max(floor, elo + rounded);
}
