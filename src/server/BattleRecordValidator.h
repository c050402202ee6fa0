#pragma once
#include <map>
#include <optional>
#include <string>

#include "match/BattleRecord.h"
#include "server/ServiceError.h"

class BattleContentRules;
class TitleConfig;
struct MatchRecord;
struct MultiplayLogModel;

// What the server knows when a campaign or multiplayer battle record arrives: the report it came
// with, the open match (the seed, map and opponent log handed out) and the player's stored unit
// tiers.
struct RecordExpectation {
    BattleType battleType = BattleType::CAMPAIGN;
    int campaignType = -1;  // as reported in fightCampaignType
    int campaignIdx = -1;   // as reported in fightCurrentCampaignIdx
    const MatchRecord* match = nullptr;
    const MultiplayLogModel* opponent = nullptr;                       // the handed-out log (multiplayer)
    const std::map<std::string, std::string>* readOnlyData = nullptr;  // "tier_<unitId>" -> tier
};

// Checks a campaign or multiplayer battle record before it is re-simulated: that it is the battle
// the server handed out, that the player owns every unit at exactly the level the server holds,
// and that the deployment keeps to the board, the cost limit and the deployment window. A refusal
// is a 400 naming the member and the value; nothing about the record is trusted after a refusal.
class BattleRecordValidator {
public:
    static constexpr double kTimeSlackSeconds = 2.0;  // past the deployment window, for the last frames
    static constexpr double kCampaignMaxSeconds = 3600.0;
    static constexpr size_t kMaxEntries = 2000;

    BattleRecordValidator(const TitleConfig& title, const BattleContentRules& rules) : title_(title), rules_(rules) {}

    std::optional<ServiceError> Check(const BattleRecord& record, const RecordExpectation& expected) const;

    // The level at which the player owns a unit by the stored tiers: tier - start tier + 1, level 1
    // for a unit owned from the start without an entry; empty when the player does not own it.
    static std::optional<int> OwnedLevel(const TitleConfig& title, const std::map<std::string, std::string>& readOnlyData,
                                         const std::string& characterId);
    // The latest time (seconds) a record's entries may carry in a multiplayer battle against `opponent`.
    double MultiplayerTimeLimit(const MultiplayLogModel* opponent) const;

private:
    std::optional<ServiceError> CheckIdentity(const BattleRecord& record, const RecordExpectation& expected) const;
    std::optional<ServiceError> CheckEntry(const DeployModel& entry, size_t index, double timeLimit,
                                           const RecordExpectation& expected) const;
    std::optional<ServiceError> CheckCost(const BattleRecord& record, const RecordExpectation& expected) const;

    const TitleConfig& title_;
    const BattleContentRules& rules_;
};
