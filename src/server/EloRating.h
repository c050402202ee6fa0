#pragma once

// Elo arithmetic and the rank tiers of the ladder (0 best, 14 lowest).
class EloRating {
public:
    static constexpr int kStartingElo = 1500;
    static constexpr int kLowestTier = 14;

    // Tier of a rating: below 1425 is 14, 2750 and above is 0.
    static int TierOfElo(int elo);
    // Chance in [0, 1] that a player rated `elo` beats one rated `opponentElo`.
    static double ExpectedScore(int elo, int opponentElo);
    // New rating after one battle; a loss never takes the rating below `floor`.
    // The change is rounded to the nearest integer, halves away from zero.
    static int Updated(int elo, int opponentElo, bool won, int kFactor, int floor = 0);
};
