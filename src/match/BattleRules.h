#pragma once
#include <cstdint>

// The fixed rules of a battle, the same for the game, the tools and the server. Where content
// authors a value of its own (a campaign stage's cost limit, the in-game scene's "maxTime"), the
// content wins and the value here is only its default.
namespace BattleRules {

// Each team's cost limit in a multiplayer battle; the extra-cost bonus is not offered there.
inline constexpr int kMultiplayerCostLimit = 1300;
// What the one extra-cost bonus of a campaign battle adds to team 1's cost limit.
inline constexpr int kExtraCostBonus = 30;
// Seconds of deployment in multiplayer when the in-game scene authors no "maxTime".
inline constexpr float kDeploymentSeconds = 55.0f;

// The world advances in whole steps of 1/60 s, on every machine and in every build.
inline constexpr int64_t kFramesPerSecond = 60;
inline constexpr float kFrameStep = 1.0f / float(kFramesPerSecond);  // seconds

// Seconds of battle after which a battle still undecided ends as a draw.
inline constexpr int64_t kTimeLimitSeconds = 600;
inline constexpr int64_t kTimeLimitFrames = kTimeLimitSeconds * kFramesPerSecond;

// The boards of the in-game scene, by object name: the two a player places units on, and the one
// an opponent's army (a campaign's enemies, a multiplayer log) stands on.
inline constexpr const char* kTeam1Touchable = "Team 1 Touchable Tile Maker";
inline constexpr const char* kTeam2Touchable = "Team 2 Touchable Tile Maker";
inline constexpr const char* kTeam2Untouchable = "Team 2 Untouchable Tile Maker";

}  // namespace BattleRules
