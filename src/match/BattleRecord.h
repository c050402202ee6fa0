#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/DeployModel.h"
#include "match/BattleTypes.h"

// Everything that decides one battle, as the game reports it after the fight: the rules' version,
// the content it was fought with, the seed and map the backend handed out, the player's deployment
// with its timing, the extra-cost bonus and the moment of a surrender. Team 2 is not part of the
// record: it is the campaign stage's enemy army or the opponent's play log that the backend handed
// out (a sandbox record carries its second army itself). The battle's outcome is a pure function of
// the record and team 2; `result` and `frames` are the game's claim of that outcome.
struct BattleRecord {
    static constexpr int kRecordVersion = 1;

    int recordVersion = kRecordVersion;
    std::string simVersion;
    std::string contentHash;
    int64_t seed = 0;  // 0 <= seed < 2^31
    int map = 1;       // 1, 2 or 3
    BattleType battleType = BattleType::CAMPAIGN;
    int campaignType = -1;                    // CampaignType of a campaign battle, else -1
    int campaignIdx = -1;                     // 0-based stage of a campaign battle, else -1
    std::vector<DeployModel> deploymentList;  // team 1, in the order placed, with addTime and deleteTime
    int bonusCost = 0;                        // extra cost limit granted during the deployment (0 or 30)
    int64_t surrenderFrame = -1;              // battle frames when the player gave up; -1 when not
    std::string result = "DRAW";              // "WIN", "LOSE" or "DRAW" from team 1's side; empty: not fought yet
    int64_t frames = 0;                       // battle frames from the start of the battle until the result was decided
    // Sandbox only: the second army the player deployed, in the order placed (extension of the format).
    std::vector<DeployModel> team2DeploymentList;

    // Team 1's units standing when the deployment ended: the entries never removed, in order.
    std::vector<DeployModel> StandingTeam1() const;

    // Compact JSON, keys in the order above; team2DeploymentList only when not empty.
    std::string ToJson() const;
    // Reads the JSON form; empty with the reason in *error when it is not a record of a known
    // version or a member has the wrong type or range.
    static std::optional<BattleRecord> FromJson(const std::string& json, std::string* error);
    // The compressed text form (the play log's codec: Base64 of a length and a gzip stream).
    std::string ToCompressed() const;
    static std::optional<BattleRecord> FromCompressed(const std::string& text, std::string* error);
    // Either form: JSON when the text starts with "{" or "[", else compressed.
    static std::optional<BattleRecord> FromText(const std::string& text, std::string* error);

    bool operator==(const BattleRecord&) const = default;
};
