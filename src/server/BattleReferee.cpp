/*
 * Hands out battles and judges the reports that come back. ReadRecord turns a report's text into a
 * record, CheckVersion and Check hold it against this server's rules and the caller's expectation,
 * and Refight waits for the pool's result. FightCommitted instead starts a fight without waiting,
 * and PendingFight lets a later caller join it. Separate mutexes guard the claimed matches and the
 * pending fights, while the methods here only read the rules and built-in logs after construction.
 */
#include "server/BattleReferee.h"

#include <fmt/format.h>

#include "match/BattleRules.h"
#include "match/SimVersion.h"
#include "platform/Log.h"
#include "server/CompressedTextReader.h"
#include "server/Credentials.h"
#include "server/RequestFields.h"
#include "server/ServiceMetrics.h"
#include "server/TitleConfig.h"

namespace {
const char* kWhat = "gameComplete: battle record";
}  // namespace

BattleReferee::BattleReferee(const TitleConfig& title, ServiceMetrics& metrics, ResimPool::Options pool)
    : title_(title),
      metrics_(metrics),
      simVersion_(SimVersion::Current()),
      contentHash_(SimVersion::ContentHash()),
      rules_(BattleContentRules::Load(title, &contentProblem_)),
      pool_(pool, &metrics) {
    // Returning here leaves builtInLogs_ empty as well, so ChooseBuiltInLog gives null, the cost
    // methods give 0 and Check answers 500.
    if (!rules_) return;  // no battle can be fought: nothing else is worth reading
    for (const std::string& p : rules_->BrokenStages()) Log::Error("brelvak-server: reports of this campaign stage are refused: " + p);
    std::vector<std::string> problems;
    builtInLogs_ = BuiltInPlayLogs::Load([this](const std::string& id, int level) { return rules_->LevelledCost(id, level); }, &problems);
    for (const std::string& p : problems) Log::Error("brelvak-server: " + p);
    if (builtInLogs_.Empty()) Log::Error("brelvak-server: the content holds no built-in play log to hand out");
}

const std::map<std::string, std::string>& BattleReferee::UnloadableUnits() const {
    static const std::map<std::string, std::string> kNone;
    return rules_ ? rules_->UnloadableUnits() : kNone;
}

int64_t BattleReferee::DrawSeed() { return int64_t(Credentials::RandomBelow(uint64_t(kSeedBound))); }

int BattleReferee::DrawMap() { return 1 + int(Credentials::RandomBelow(kMaps)); }

const BuiltInPlayLogs::Entry* BattleReferee::ChooseBuiltInLog(int elo, int maxCost) const {
    const BuiltInPlayLogs::Entry* closest = nullptr;
    const BuiltInPlayLogs::Entry* closestWithin = nullptr;
    // The strict comparison keeps the earlier log on a tie: for elo 1500, a log rated 1400 stays
    // ahead of a later one rated 1600.
    auto closer = [&](const BuiltInPlayLogs::Entry* best, const BuiltInPlayLogs::Entry& e) {
        return !best || std::abs(e.elo - elo) < std::abs(best->elo - elo);
    };
    for (size_t i = 0; i < builtInLogs_.Count(); ++i) {
        const BuiltInPlayLogs::Entry& e = builtInLogs_.At(i);
        if (closer(closest, e)) closest = &e;
        if (e.placedCost <= maxCost && closer(closestWithin, e)) closestWithin = &e;
    }
    return closestWithin ? closestWithin : closest;
}

int BattleReferee::PlacedCost(const MultiplayLogModel& log) const {
    if (!rules_) return 0;
    double cost = 0;
    for (const DeployModel& e : log.deploymentList)
        if (e.deleteTime == 0) cost += rules_->LevelledCost(e.characterId, e.level);
    return int(std::lround(cost));
}

int BattleReferee::FieldableCost(const std::map<std::string, std::string>& readOnlyData) const {
    if (!rules_) return 0;
    double best = 0;
    for (const TitleUnit& unit : title_.units) {
        auto cost = rules_->CostOf(unit.characterId);
        auto level = BattleRecordValidator::OwnedLevel(title_, readOnlyData, unit.characterId);
        if (!cost || *cost <= 0 || !level) continue;
        // The cap applies to the unlevelled cost, and the result is then scaled to the level: 200
        // placed of a unit costing 4, whose levelled cost is 5, weighs 200 * 5 / 4 = 250. The
        // product is taken in 64 bits so that a large cost times capacity does not overflow before
        // the cap.
        const int64_t placed = std::min<int64_t>(int64_t(*cost) * rules_->BoardCapacity(unit.characterId),
                                                 BattleRules::kMultiplayerCostLimit);
        best = std::max(best, double(placed) * rules_->LevelledCost(unit.characterId, *level) / *cost);
    }
    return int(std::lround(best));
}

Result<BattleRecord> BattleReferee::ReadRecord(const std::string& text, const char* operation) const {
    const std::string what = std::string(operation) + ": battle record";
    std::string json;
    // An opening brace cannot begin Base64, so it tells plain JSON from the compressed form. Plain
    // text gets its size and depth checks here because Expand covers only the other path.
    if (!text.empty() && text.front() == '{') {
        if (text.size() > CompressedTextReader::kMaxExpandedBytes) return ServiceError::BadRequest(what + " is too long");
        if (RequestFields::NestingDepth(text) > RequestFields::kMaxDepth) return ServiceError::BadRequest(what + " is nested too deeply");
        json = text;
    } else {
        auto expanded = CompressedTextReader::Expand(text, what);
        if (!expanded) return expanded.error();
        json = std::move(*expanded);
    }
    std::string error;
    auto record = BattleRecord::FromJson(json, &error);
    if (!record) return ServiceError::BadRequest(what + ": " + error);
    return *record;
}

std::optional<ServiceError> BattleReferee::CheckVersion(const BattleRecord& record) const {
    if (record.simVersion == simVersion_ && record.contentHash == contentHash_) return std::nullopt;
    return ServiceError::Conflict("update_required", kUpdateRequired);
}

std::optional<ServiceError> BattleReferee::Check(const BattleRecord& record, const RecordExpectation& expected) const {
    if (!rules_) return ServiceError::Internal("gameComplete: battle records cannot be checked: " + contentProblem_);
    if (expected.battleType == BattleType::CAMPAIGN) {
        const BattleContentRules::Stage* stage = rules_->FindStage(expected.campaignType, expected.campaignIdx);
        if (stage && !stage->problem.empty())
            return ServiceError::Internal(fmt::format("campaign {} stage {} cannot be fought on this server: {}", expected.campaignType,
                                                      expected.campaignIdx, stage->problem));
    }
    return BattleRecordValidator(title_, *rules_).Check(record, expected);
}

Result<HeadlessBattleResult> BattleReferee::Refight(const BattleRecord& record, std::optional<MultiplayLogModel> opponent) {
    auto future = pool_.Submit(record, std::move(opponent));
    if (!future) {
        metrics_.resimulationsRejected.fetch_add(1, std::memory_order_relaxed);
        return ServiceError::Unavailable("gameComplete: every battle re-simulation slot is taken; try again shortly");
    }
    // Blocks the calling thread until a worker has fought the battle. A failure is tested before a
    // missing result, so that a server error is not blamed on the record as a 400.
    ResimOutcome outcome = future->get();
    if (outcome.failed) return ServiceError::Internal("gameComplete: " + outcome.error);
    if (!outcome.result) return ServiceError::BadRequest(std::string(kWhat) + " describes no battle: " + outcome.error);
    return *outcome.result;
}

bool BattleReferee::FightCommitted(int64_t matchId, BattleRecord record, std::optional<MultiplayLogModel> opponent,
                                   ResimPool::Then settled) {
    // Held across Submit and the insertion below, so that a worker that finishes at once must wait
    // to erase the entry until it exists. Otherwise the erase would come first and the finished
    // fight would stay in pending_ for good.
    std::lock_guard<std::mutex> lock(pendingMutex_);
    // A repeated call for a match already being fought succeeds without a second fight; its record
    // and settled are dropped.
    if (pending_.count(matchId)) return true;
    auto future = pool_.Submit(std::move(record), std::move(opponent),
                               [this, matchId, settled = std::move(settled)](const ResimOutcome& o) {
                                   // Runs outside the lock and before the erase, so settled may
                                   // itself call PendingFight, and the fight stays visible until
                                   // settled has returned.
                                   if (settled) settled(o);
                                   std::lock_guard<std::mutex> done(pendingMutex_);
                                   pending_.erase(matchId);
                               });
    if (!future) {
        metrics_.resimulationsRejected.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    pending_[matchId] = *future;
    return true;
}

std::optional<std::shared_future<ResimOutcome>> BattleReferee::PendingFight(int64_t matchId) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    auto found = pending_.find(matchId);
    if (found == pending_.end()) return std::nullopt;
    return found->second;
}

std::optional<BattleReferee::MatchClaim> BattleReferee::ClaimMatch(int64_t matchId) {
    std::lock_guard<std::mutex> lock(claimsMutex_);
    if (!claimed_.insert(matchId).second) return std::nullopt;
    return std::optional<MatchClaim>(std::in_place, this, matchId);
}

BattleReferee::MatchClaim::~MatchClaim() {
    // A claim that was moved from holds no referee and releases nothing, so the match is freed
    // once, by the last holder.
    if (!referee_) return;
    std::lock_guard<std::mutex> lock(referee_->claimsMutex_);
    referee_->claimed_.erase(matchId_);
}
