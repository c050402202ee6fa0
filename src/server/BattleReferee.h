#pragma once
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "match/BattleRecord.h"
#include "match/HeadlessBattle.h"
#include "server/BattleContentRules.h"
#include "server/BattleRecordValidator.h"
#include "server/BuiltInPlayLogs.h"
#include "server/ResimPool.h"
#include "server/ServiceError.h"

class TitleConfig;
struct ServiceMetrics;

// The server's authority over reported battles: it hands out the battle's seed, map and built-in
// opponent at game start, and at game completion reads the battle record, checks it against what
// was handed out and what the player owns, and fights the battle again on the re-simulation pool.
// Safe to use from any thread.
class BattleReferee {
public:
    BattleReferee(const TitleConfig& title, ServiceMetrics& metrics, ResimPool::Options pool);

    static constexpr int kMaps = BattleContentRules::kMaps;  // battle maps run 1..kMaps
    static constexpr int64_t kSeedBound = 1LL << 31;         // seeds run 0..kSeedBound-1
    static constexpr const char* kUpdateRequired = "UI.Message.update_required";

    // Why battle reports cannot be checked (the content lacks what the checks need); empty when they
    // can. Not logged here: the owner decides whether to stop (the server does) or to go on.
    const std::string& ContentProblem() const { return contentProblem_; }
    // The title's units no battle can place, with the reason (BattleContentRules::UnloadableUnits).
    const std::map<std::string, std::string>& UnloadableUnits() const;
    const std::string& SimVersion() const { return simVersion_; }
    const std::string& ContentHash() const { return contentHash_; }

    // Fresh draws from the system's generator.
    static int64_t DrawSeed();
    static int DrawMap();
    // The built-in play log for a player rated `elo` who meets logs placing at most `maxCost`
    // first: the one rated closest among those within that cost, else the one rated closest of
    // all. Null when the content has none.
    const BuiltInPlayLogs::Entry* ChooseBuiltInLog(int elo, int maxCost) const;

    // The cost of the units a play log leaves standing, each unit's cost scaled by its level
    // (BattleContentRules::LevelledCost), so that an army of veterans weighs more than recruits
    // of the same cost. Units without a cost count nothing.
    int PlacedCost(const MultiplayLogModel& log) const;
    // The most a player can field in multiplayer with the units they own, weighed the same way:
    // the board filled with one owned unit up to the multiplayer cost limit, at the player's level
    // of it, for the unit that gives the most. 0 when the content cannot tell.
    int FieldableCost(const std::map<std::string, std::string>& readOnlyData) const;

    // The record in the text of "fightResultBattleRecord" (JSON or compressed form, within the
    // request limits); 400 with the reason when it is no record.
    // `operation` names the server function in the refusal.
    Result<BattleRecord> ReadRecord(const std::string& text, const char* operation = "gameComplete") const;
    // 409 with the message kUpdateRequired when the record was fought under other rules or content.
    std::optional<ServiceError> CheckVersion(const BattleRecord& record) const;
    // 400 when the record is not a battle the player could have fought (BattleRecordValidator);
    // 500 when the server's own content could not be read, or the record's campaign stage cannot
    // be fought (its file is broken: the reason names it).
    std::optional<ServiceError> Check(const BattleRecord& record, const RecordExpectation& expected) const;
    // The battle fought again. 503 when the pool's queue is full, 400 when the record describes no
    // battle (a unit that cannot be placed), 500 when the re-simulation failed.
    Result<HeadlessBattleResult> Refight(const BattleRecord& record, std::optional<MultiplayLogModel> opponent);

    // Holds a match while its report is refought, so that repeated reports of one match do not
    // fight it again side by side. Released when destroyed.
    class MatchClaim {
    public:
        MatchClaim(BattleReferee* referee, int64_t matchId) : referee_(referee), matchId_(matchId) {}
        MatchClaim(MatchClaim&& other) noexcept : referee_(other.referee_), matchId_(other.matchId_) { other.referee_ = nullptr; }
        MatchClaim(const MatchClaim&) = delete;
        MatchClaim& operator=(const MatchClaim&) = delete;
        MatchClaim& operator=(MatchClaim&&) = delete;
        ~MatchClaim();

    private:
        BattleReferee* referee_;
        int64_t matchId_;
    };
    // Empty while another report of the same match is being refought.
    std::optional<MatchClaim> ClaimMatch(int64_t matchId);

    ResimPool& Pool() { return pool_; }

    // Fights a committed battle on the pool, meanwhile; `settled` runs on the worker with the
    // outcome (to keep it with the match) before the fight is no longer pending. False when the
    // pool has no room: the battle is then fought when it is reported.
    bool FightCommitted(int64_t matchId, BattleRecord record, std::optional<MultiplayLogModel> opponent, ResimPool::Then settled);
    // The fight of a committed battle still under way in this process; empty when there is none.
    std::optional<std::shared_future<ResimOutcome>> PendingFight(int64_t matchId);

private:
    const TitleConfig& title_;
    ServiceMetrics& metrics_;
    std::string simVersion_;
    std::string contentHash_;
    std::string contentProblem_;  // why rules_ is empty; made before rules_, whose loading writes it
    std::optional<BattleContentRules> rules_;
    BuiltInPlayLogs builtInLogs_;
    std::mutex claimsMutex_;
    std::set<int64_t> claimed_;
    std::mutex pendingMutex_;
    std::map<int64_t, std::shared_future<ResimOutcome>> pending_;  // committed battles being fought, by match
    // Last, so that it is stopped first: its workers use the members above until they end.
    ResimPool pool_;
};
