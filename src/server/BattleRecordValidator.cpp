/*
 * Decides whether a reported battle fits the open match, the player's units and the game's
 * content. Check goes from the whole to the parts: first the battle's identity, then the number of
 * entries, each entry by itself, and last the cost of the army. The first fault ends the check and
 * becomes the error answer; an empty result means that the record passed. The order matters,
 * because the later steps dereference what the earlier ones have found to exist.
 */
#include "server/BattleRecordValidator.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/MultiplayLogModel.h"
#include "match/BattleRules.h"
#include "server/BattleContentRules.h"
#include "server/Storage.h"
#include "server/TitleConfig.h"

namespace {

ServiceError Bad(const std::string& what) { return ServiceError::BadRequest("gameComplete: battle record " + what); }

// The whole text has to be a number that fits an int: "3" gives 3, while an empty text, "3x", "+3"
// and " 3" give nothing, because from_chars skips neither spaces nor a plus sign.
std::optional<int> ParseTier(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Stored tiers start at the unit's startTier, levels at 1. With a startTier of 3, a stored 5 is
// level 5 - 3 + 1 = 3, a stored 3 is level 1, and a stored 2 counts as not owned.
std::optional<int> BattleRecordValidator::OwnedLevel(const TitleConfig& title, const std::map<std::string, std::string>& readOnlyData,
                                                     const std::string& characterId) {
    const TitleUnit* unit = title.FindUnit(characterId);
    if (!unit) return std::nullopt;
    auto stored = readOnlyData.find("tier_" + characterId);
    if (stored == readOnlyData.end()) return unit->ownedFromStart ? std::optional<int>(1) : std::nullopt;
    auto tier = ParseTier(stored->second);
    // A stored tier that does not parse counts as not owned, even for a unit owned from the start.
    if (!tier || *tier < unit->startTier) return std::nullopt;
    return *tier - unit->startTier + 1;
}

// The window reaches to the opponent's last recorded placement or removal if that is later than
// the deployment time. With 60 s of deployment and a last change at 75 s, it is 75 s plus the
// slack; without an opponent it is 60 s plus the slack.
double BattleRecordValidator::MultiplayerTimeLimit(const MultiplayLogModel* opponent) const {
    double last = rules_.deploymentSeconds;
    if (opponent)
        for (const DeployModel& e : opponent->deploymentList) last = std::max({last, double(e.addTime), double(e.deleteTime)});
    return last + kTimeSlackSeconds;
}

std::optional<ServiceError> BattleRecordValidator::Check(const BattleRecord& record, const RecordExpectation& expected) const {
    if (auto e = CheckIdentity(record, expected)) return e;
    // Tested before the loop, so that an overlong list is refused without a look at its entries.
    if (record.deploymentList.size() > kMaxEntries)
        return Bad(fmt::format("deploymentList has {} entries, more than {}", record.deploymentList.size(), kMaxEntries));
    // Every battle type other than multiplayer gets the fixed limit.
    double timeLimit = expected.battleType == BattleType::MULTIPLAYER ? MultiplayerTimeLimit(expected.opponent) : kCampaignMaxSeconds;
    for (size_t i = 0; i < record.deploymentList.size(); ++i)
        if (auto e = CheckEntry(record.deploymentList[i], i, timeLimit, expected)) return e;
    return CheckCost(record, expected);
}

// The record must describe the battle of the open match: its kind, stage, seed and map.
std::optional<ServiceError> BattleRecordValidator::CheckIdentity(const BattleRecord& record, const RecordExpectation& expected) const {
    if (record.battleType != expected.battleType)
        return Bad(fmt::format("battleType {} does not match fightResultMode {}", int(record.battleType), int(expected.battleType)));
    if (record.campaignType != expected.campaignType || record.campaignIdx != expected.campaignIdx)
        return Bad(fmt::format("names campaign {} stage {}, the report campaign {} stage {}", record.campaignType, record.campaignIdx,
                               expected.campaignType, expected.campaignIdx));
    // Record and report agree by now, so this catches the two naming the same stage for a battle
    // that has none; both numbers must be -1 there.
    if (expected.battleType != BattleType::CAMPAIGN && (record.campaignType != -1 || record.campaignIdx != -1))
        return Bad(fmt::format("names campaign {} stage {} for a battle outside the campaigns", record.campaignType, record.campaignIdx));
    if (!record.team2DeploymentList.empty()) return Bad("carries a second army, which only a sandbox record may");
    // The match is dereferenced without a test, so the caller has to set it, as it has to set
    // readOnlyData for CheckEntry.
    const MatchRecord& match = *expected.match;
    // Comes before the comparison of the seeds, so that the player is told to start again rather
    // than of a wrong seed.
    if (match.battleSeed < 0) return Bad("belongs to a match opened without a seed; start the battle again");
    if (record.seed != match.battleSeed) return Bad(fmt::format("seed {} is not the seed handed out", record.seed));
    int map = match.battleMap;
    if (expected.battleType == BattleType::CAMPAIGN) {
        const BattleContentRules::Stage* stage = rules_.FindStage(expected.campaignType, expected.campaignIdx);
        if (!stage)
            return Bad(
                fmt::format("names campaign {} stage {}, which the content does not hold", expected.campaignType, expected.campaignIdx));
        map = stage->map;  // a campaign stage is fought on its own map
    }
    if (record.map != map) return Bad(fmt::format("map {} is not the battle's map {}", record.map, map));
    // The game offers the extra-cost bonus in the campaigns only.
    if (expected.battleType == BattleType::MULTIPLAYER && record.bonusCost != 0)
        return Bad(fmt::format("bonusCost {}: the bonus is not offered in multiplayer", record.bonusCost));
    if (record.bonusCost != 0 && record.bonusCost != BattleRules::kExtraCostBonus)
        return Bad(fmt::format("bonusCost {} must be 0 or {}", record.bonusCost, BattleRules::kExtraCostBonus));
    if (record.surrenderFrame < -1) return Bad(fmt::format("surrenderFrame {} must be -1 or a frame count", record.surrenderFrame));
    return std::nullopt;
}

std::optional<ServiceError> BattleRecordValidator::CheckEntry(const DeployModel& e, size_t index, double timeLimit,
                                                              const RecordExpectation& expected) const {
    // The id comes from the report and may be of any length, so the message quotes no more than
    // its first 64 bytes.
    auto bad = [&](const std::string& what) { return Bad(fmt::format("entry {} ({}): {}", index, e.characterId.substr(0, 64), what)); };
    if (!title_.FindUnit(e.characterId) || !rules_.CostOf(e.characterId)) return bad("is not a unit of this game");
    auto owned = OwnedLevel(title_, *expected.readOnlyData, e.characterId);
    if (!owned) return bad("is not owned by the player");
    // The level has to match exactly; one below the player's own is refused as well.
    if (e.level != *owned) return bad(fmt::format("level {} is not the player's level {}", e.level, *owned));
    if (e.x < 0 || e.x >= rules_.boardColumns || e.y < 0 || e.y >= rules_.boardRows)
        return bad(fmt::format("tile ({}, {}) lies off the board of {} x {} tiles", e.x, e.y, rules_.boardColumns, rules_.boardRows));
    double add = e.addTime, del = e.deleteTime;
    // The finite test is needed because comparisons with NaN are false, so a NaN time would slip
    // through the range tests here and below.
    if (!std::isfinite(add) || !std::isfinite(del) || add < 0 || del < 0) return bad("times must be finite seconds from 0");
    // A deleteTime of 0 means no removal and skips this test: placed at 12 s, a unit with 0 passes
    // and one with 5 is refused.
    if (del != 0 && del < add) return bad(fmt::format("is removed at {} s, before it was placed at {} s", del, add));
    if (add > timeLimit || del > timeLimit)
        return bad(fmt::format("time {} s lies beyond the deployment window of {} s", std::max(add, del), timeLimit));
    return std::nullopt;
}

// The units standing when the deployment ended must fit the battle's cost limit plus the bonus.
std::optional<ServiceError> BattleRecordValidator::CheckCost(const BattleRecord& record, const RecordExpectation& expected) const {
    int limit = BattleRules::kMultiplayerCostLimit;
    // FindStage cannot give null here, since CheckIdentity has already refused a campaign battle
    // whose stage is missing.
    if (expected.battleType == BattleType::CAMPAIGN) limit = rules_.FindStage(expected.campaignType, expected.campaignIdx)->costLimit;
    // CheckIdentity has limited the bonus to 0 or kExtraCostBonus, so a record cannot raise its
    // limit by more than that.
    limit += record.bonusCost;
    // Summed in 64 bits, so that many large costs cannot wrap around and slip under the limit.
    int64_t cost = 0;
    for (const DeployModel& e : record.StandingTeam1()) cost += *rules_.CostOf(e.characterId);
    // An army that costs exactly the limit passes.
    if (cost > limit) return Bad(fmt::format("places units of cost {}, over the limit of {}", cost, limit));
    return std::nullopt;
}
