#pragma once
#include <string>

// The player's standing as the backend client holds it: the display name (with its "#" and
// four-digit tail), rank tier (0 best .. 14), coins and Elo.
struct PlayerStanding {
    std::string nickName;
    int tier = 14;
    int coin = 0;
    int elo = 1500;

    // A display name without its last five characters, the "#" and four digits every player name
    // ends with; empty when the name is shorter.
    static std::string WithoutTail(const std::string& name) { return name.size() < 5 ? std::string() : name.substr(0, name.size() - 5); }
    // The picture of a rank tier's badge.
    static std::string Badge(int tier) { return "Badge/Rank " + std::to_string(tier); }
};
