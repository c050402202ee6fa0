#include "server/MatchFunctions.h"

#include <fmt/format.h>

#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
#include "match/BattleRecord.h"
#include "platform/Log.h"
#include "server/BattleReferee.h"
#include "server/CompressedTextReader.h"
#include "server/EloRating.h"
#include "server/PlayerUpkeep.h"
#include "server/RequestFields.h"
#include "server/SeasonCalendar.h"
#include "server/ServiceClock.h"
#include "server/ServiceMetrics.h"
#include "server/Storage.h"
#include "server/TitleConfig.h"
#include "server/WriteTransaction.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

enum Mode { kCampaign = 0, kSandbox = 1, kMultiplayer = 2 };

// What a match keeps as the settled result of a committed record that describes no battle.
constexpr const char* kNoBattle = "NONE";
// Stored logs looked at before a start gives up on them (logs kept before their cost was known
// are costed on the way) and hands out a built-in log.
constexpr int kOpponentLookups = 16;

// Gives kNoFlag for a missing, malformed or too large value, so callers need no error path.
int FlagOf(StoreTransaction& tx, int64_t accountId) {
    auto data = tx.PlayerData(accountId);
    auto found = data.find("flag_id");
    if (found == data.end()) return MatchFunctions::kNoFlag;
    const std::string& text = found->second;
    // At most three digits get through, so stoi can neither throw nor overflow: "007" gives 7,
    // while "1000" is refused for its length.
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), ::isdigit)) return MatchFunctions::kNoFlag;
    int flag = std::stoi(text);
    return flag <= MatchFunctions::kNoFlag ? flag : MatchFunctions::kNoFlag;
}

// The play log kept for later opponents: the record's deployment, with the player fields empty.
// A log the client sent that expands to exactly that text is in normal form already and is kept
// as it came, without compressing it again; any other log is built from the record.
std::string StoredLogOf(const BattleRecord& record, const std::string& sentLog) {
    MultiplayLogModel log;
    log.deploymentList = record.deploymentList;
    std::string text = log.ToJson();
    // A sent log longer than the plain text is not even expanded; the log is then compressed here
    // from the record.
    if (!sentLog.empty() && sentLog.size() <= text.size()) {
        auto sent = CompressedTextReader::Expand(sentLog, "gameComplete: play log");
        if (sent && *sent == text) return sentLog;
    }
    return StringCompressor::CompressString(text);
}

std::optional<MultiplayLogModel> DecodeLog(const std::string& compressed, std::string* error) {
    auto text = StringCompressor::DecompressString(compressed, error);
    return text ? MultiplayLogModel::FromJson(*text, error) : std::nullopt;
}

// The opponent log a multiplayer match handed out, as the battle replays it.
Result<MultiplayLogModel> OpponentLogOf(const MatchRecord& match) {
    std::string error;
    auto log = DecodeLog(match.handedOutLog, &error);
    if (!log) return ServiceError::Internal(fmt::format("gameComplete: the opponent log of match {} does not read: {}", match.id, error));
    return *log;
}

// A battle's result as the server rules on it: an undecided battle (the time limit) is a draw.
std::string RuledResult(const std::string& fought) { return fought == "WIN" || fought == "LOSE" ? fought : "DRAW"; }

// Anything but "WIN" and "LOSE" is a draw, so sandbox, whose battleResult is empty, must not come
// through here.
const char* OutcomeOf(const std::string& battleResult) {
    if (battleResult == "WIN") return "won";
    if (battleResult == "LOSE") return "lost";
    return "draw";
}

// The committed and the reported record describe one battle: the same deployment with its timing,
// on the same seed and map, with the same bonus.
bool SameBattle(const BattleRecord& a, const BattleRecord& b) {
    return a.battleType == b.battleType && a.campaignType == b.campaignType && a.campaignIdx == b.campaignIdx && a.seed == b.seed &&
           a.map == b.map && a.bonusCost == b.bonusCost && a.deploymentList == b.deploymentList;
}

bool Expired(const MatchRecord& match, int64_t now) { return now - match.openedAt >= MatchFunctions::kOpenMatchSeconds; }

}  // namespace

struct MatchFunctions::Report {
    int64_t mode = 0;
    int64_t campaignType = -1;
    int64_t stage = -1;
    bool won = false;  // the client's claim until the battle is refought, then the server's result
    int64_t clientEnemyElo = 0;
    std::string battleResult;        // "WIN", "LOSE" or "DRAW" of the refought battle; empty for sandbox
    std::optional<int64_t> matchId;  // the match whose battle was refought
    std::string playLog;             // as sent, then the compressed text kept for later opponents (multiplayer only)
    int placedCost = 0;              // what the kept play log places; 0: the player's stored log stays as it was
    bool abandoned = false;          // a multiplayer match left open too long: a loss that pays nothing
};

struct MatchFunctions::Settled {
    std::string result;  // "WIN", "LOSE" or "DRAW" of the battle fought to its natural end
    int64_t frames = 0;  // battle frames until that result was decided
};

// The opponent's rating a match is rated against: the one of the season the match completes in.
// A match opened before the weekly reset is rated against the stored opponent's rating after the
// reset, never against last season's; a built-in opponent keeps its authored rating.
int MatchFunctions::OpponentEloNow(StoreTransaction& tx, const MatchRecord& match) const {
    if (SeasonCalendar::SeasonOf(match.openedAt) == SeasonCalendar::SeasonOf(ctx_.clock.Now())) return match.opponentElo;
    if (!match.opponentId) return match.opponentElo;
    return tx.GetRating(*match.opponentId).value_or(RatingRecord{*match.opponentId, ctx_.title.economy.eloStart}).elo;
}

namespace {

// The opponent and battle a multiplayer match hands out, as gameStart answers them.
void DescribeMatch(StoreTransaction& tx, const ServiceContext& ctx, const MatchRecord& match, FunctionOutcome& out) {
    out.result["previous_play_log"] = match.handedOutLog;
    if (match.opponentId) {
        auto account = tx.GetAccount(*match.opponentId);
        out.result["opponent_name"] = account && account->displayName ? *account->displayName : "Player#0000";
        out.result["flag_id"] = FlagOf(tx, *match.opponentId);
    } else {
        out.result["opponent_name"] = ctx.title.economy.sparringPartnerName;
        out.result["flag_id"] = MatchFunctions::kNoFlag;
    }
    out.result["opponent_elo"] = match.opponentElo;
    out.result["opponent_rank"] = EloRating::TierOfElo(match.opponentElo);
}

void DescribeBattle(const ServiceContext& ctx, const MatchRecord& match, FunctionOutcome& out) {
    out.result["battle_seed"] = match.battleSeed;
    out.result["battle_map"] = match.battleMap;
    out.result["sim_version"] = ctx.referee.SimVersion();
    out.result["content_hash"] = ctx.referee.ContentHash();
}

}  // namespace

FunctionReply MatchFunctions::GameStart(const Caller& caller, const json& args) {
    auto multiplayer = RequestFields(args, "gameStart").Bool("shouldReturnJson", false);
    if (!multiplayer) return multiplayer.error();
    if (*multiplayer) return MultiplayerStart(caller);
    const int64_t seed = BattleReferee::DrawSeed();
    const int map = BattleReferee::DrawMap();
    return WriteTransaction(ctx_.storage, "gameStart", [&](StoreTransaction& tx) -> FunctionReply {
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        MatchRecord match;
        match.accountId = caller.accountId;
        match.openedAt = ctx_.clock.Now();
        match.battleSeed = seed;
        match.battleMap = map;
        FunctionOutcome out;
        out.logs.push_back("gameStart: match opened");
        DescribeBattle(ctx_, match, out);
        tx.OpenMatch(match);
        return out;
    });
}

FunctionReply MatchFunctions::MultiplayerStart(const Caller& caller) {
    BattleReferee& referee = ctx_.referee;
    // A match left behind is settled before another is drawn; a committed one from its commit,
    // whose battle may have to be fought first (outside the write).
    std::optional<MatchRecord> open;
    std::map<std::string, std::string> readOnly;
    StorageStatus status = ctx_.storage.Read([&](StoreTransaction& tx) {
        open = tx.OpenMatchOf(caller.accountId, true);
        readOnly = tx.ReadOnlyData(caller.accountId);
    });
    if (!status.ok) return StorageFailure(status, "gameStart");
    // A multiplayer match left open too long: a loss that pays nothing.
    const auto abandoned = [] {
        Report r;
        r.mode = kMultiplayer;
        r.abandoned = true;
        r.battleResult = "LOSE";
        return r;
    };
    Report left = abandoned();
    if (open && !open->committedRecord.empty()) {
        std::string error;
        auto committed = BattleRecord::FromJson(open->committedRecord, &error);
        auto opponent = OpponentLogOf(*open);
        auto settled = committed && opponent ? SettledBattle(*open, *committed, *opponent) : Result<Settled>(ServiceError::Internal(error));
        if (settled) {
            left.abandoned = false;
            left.battleResult = settled->result;
            left.won = settled->result == "WIN";
            left.playLog = StoredLogOf(*committed, "");
            left.placedCost = referee.PlacedCost(MultiplayLogModel{"", 0, 0, committed->StandingTeam1()});
        } else if (settled.error().status == 503) {
            return settled.error();
        } else {
            Log::Warning(
                fmt::format("brelvak-server: gameStart: the committed battle of match {} of player {} could not be settled ({}); "
                            "it counts as abandoned",
                            open->id, caller.playerId, settled.error().message));
        }
    }
    const int maxCost = int(kReachableCost * referee.FieldableCost(readOnly));
    const int64_t seed = BattleReferee::DrawSeed();
    const int map = BattleReferee::DrawMap();
    return WriteTransaction(ctx_.storage, "gameStart", [&](StoreTransaction& tx) -> FunctionReply {
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        FunctionOutcome out;
        const int64_t now = ctx_.clock.Now();
        if (auto previous = tx.OpenMatchOf(caller.accountId, true)) {
            const bool committed = !previous->committedRecord.empty();
            if (!committed && !Expired(*previous, now)) {
                out.logs.push_back("gameStart: the open match is handed out again");
                DescribeMatch(tx, ctx_, *previous, out);
                DescribeBattle(ctx_, *previous, out);
                return out;
            }
            if (committed && (!open || open->id != previous->id))
                return ServiceError::Conflict("match_busy", "gameStart: the last match was committed meanwhile; try again");
            Report settle = committed ? left : abandoned();
            settle.matchId = previous->id;
            FunctionOutcome settledOut;
            Apply(tx, caller, *previous, settle, settledOut);
            for (const std::string& line : settledOut.logs) out.logs.push_back(line);
            out.logs.push_back(settle.abandoned ? "gameStart: the last match was left open and counts as lost"
                                                : "gameStart: the last match was settled from its committed deployment");
        }
        MatchRecord match;
        match.accountId = caller.accountId;
        match.multiplayer = true;
        match.openedAt = now;
        match.battleSeed = seed;
        match.battleMap = map;
        const int ownElo = tx.GetRating(caller.accountId).value_or(RatingRecord{caller.accountId, ctx_.title.economy.eloStart}).elo;
        // A log kept before costs were is costed when first looked at.
        auto costLog = [&](int64_t accountId) {
            std::string error;
            auto log = DecodeLog(tx.PlayLogOf(accountId).value_or(""), &error);
            tx.NotePlayLogCost(accountId, log ? referee.PlacedCost(*log) : 0);
        };
        for (int lookup = 0; lookup < kOpponentLookups; ++lookup) {
            auto closest = tx.ClosestOpponent(caller.accountId, ownElo);
            if (!closest) break;
            if (closest->logCost < 0) {
                costLog(closest->accountId);
                continue;
            }
            const int distance = std::abs(closest->elo - ownElo);
            const int window = std::max(kOpponentWindow, (distance + kOpponentWindow - 1) / kOpponentWindow * kOpponentWindow);
            auto pick = tx.ClosestOpponentWithin(caller.accountId, ownElo, window, maxCost);
            if (pick && pick->logCost < 0) {  // within reach unless its cost, once known, says otherwise
                costLog(pick->accountId);
                continue;
            }
            if (!pick) pick = closest;
            std::string log = tx.PlayLogOf(pick->accountId).value_or("");
            if (log.empty()) break;
            match.opponentId = pick->accountId;
            match.opponentElo = pick->elo;
            match.handedOutLog = std::move(log);
            out.logs.push_back(fmt::format("gameStart: opponent rated {}", pick->elo));
            break;
        }
        if (!match.opponentId) {
            const BuiltInPlayLogs::Entry* builtIn = referee.ChooseBuiltInLog(ownElo, maxCost);
            if (!builtIn) return ServiceError::Internal("gameStart: no stored or built-in play log can be handed out");
            match.opponentElo = builtIn->elo;
            match.handedOutLog = builtIn->compressed;
            out.logs.push_back(fmt::format("gameStart: no stored play log to hand out; built-in opponent rated {}", builtIn->elo));
        }
        match.id = tx.OpenMatch(match);
        DescribeMatch(tx, ctx_, match, out);
        DescribeBattle(ctx_, match, out);
        return out;
    });
}

// The caller's open match of the kind, with the player's read-only data and, in multiplayer, the
// opponent log it handed out; 409 when there is none.
Result<MatchFunctions::OpenMatchView> MatchFunctions::ReadOpenMatch(const Caller& caller, bool multiplayer, const char* operation) {
    std::optional<MatchRecord> match;
    OpenMatchView view;
    StorageStatus status = ctx_.storage.Read([&](StoreTransaction& tx) {
        match = tx.OpenMatchOf(caller.accountId, multiplayer);
        if (match) view.readOnly = tx.ReadOnlyData(caller.accountId);
    });
    if (!status.ok) return StorageFailure(status, operation);
    if (!match)
        return ServiceError::Conflict("no_open_match", fmt::format("{}: no open match of this kind; call gameStart first", operation));
    view.match = std::move(*match);
    if (multiplayer) {
        auto handedOut = OpponentLogOf(view.match);
        if (!handedOut) return handedOut.error();
        view.opponent = std::move(*handedOut);
    }
    return view;
}

FunctionReply MatchFunctions::GameCommit(const Caller& caller, const json& args) {
    BattleReferee& referee = ctx_.referee;
    auto recordText = RequestFields(args, "gameCommit").Text("fightResultBattleRecord", 1, CompressedTextReader::kMaxExpandedBytes);
    if (!recordText) return recordText.error();
    auto record = referee.ReadRecord(*recordText, "gameCommit");
    if (!record) {
        ctx_.metrics.invalidRecords.fetch_add(1, std::memory_order_relaxed);
        return record.error();
    }
    if (auto outdated = referee.CheckVersion(*record)) {
        ctx_.metrics.outdatedRecords.fetch_add(1, std::memory_order_relaxed);
        return *outdated;
    }
    if (record->battleType == BattleType::SANDBOX) return ServiceError::BadRequest("gameCommit: sandbox battles are not committed");
    if (!record->result.empty() || record->frames != 0 || record->surrenderFrame != -1)
        return ServiceError::BadRequest("gameCommit: a committed record is not fought yet: result \"\", frames 0 and surrenderFrame -1");
    const bool multiplayer = record->battleType == BattleType::MULTIPLAYER;
    if (!multiplayer && (record->campaignType < 0 || record->campaignType > 2 || record->campaignIdx < 0 ||
                         record->campaignIdx > ctx_.title.MaxStageIndex(record->campaignType)))
        return ServiceError::BadRequest("gameCommit: a campaign record needs a known campaign type and stage");
    auto open = ReadOpenMatch(caller, multiplayer, "gameCommit");
    if (!open) return open.error();
    auto& [match, readOnly, opponent] = *open;
    if (!match.committedRecord.empty())
        return ServiceError::Conflict("already_committed", "gameCommit: this match's deployment was committed already");
    RecordExpectation expected{record->battleType, record->campaignType, record->campaignIdx, &match, opponent ? &*opponent : nullptr,
                               &readOnly};
    if (auto invalid = referee.Check(*record, expected)) {
        if (invalid->status == 400) ctx_.metrics.invalidRecords.fetch_add(1, std::memory_order_relaxed);
        return *invalid;
    }
    const std::string committedText = record->ToJson();
    const int64_t matchId = match.id;
    FunctionReply reply = WriteTransaction(ctx_.storage, "gameCommit", [&](StoreTransaction& tx) -> FunctionReply {
        auto now = tx.OpenMatchOf(caller.accountId, multiplayer);
        if (!now || now->id != matchId)
            return ServiceError::Conflict("no_open_match", "gameCommit: the match was closed meanwhile; call gameStart first");
        if (!tx.CommitMatch(matchId, committedText))
            return ServiceError::Conflict("already_committed", "gameCommit: this match's deployment was committed already");
        FunctionOutcome out;
        out.result["committed"] = true;
        out.logs.push_back("gameCommit: the deployment is final; the battle is being fought");
        return out;
    });
    if (!reply) return reply;
    // The battle is fought meanwhile; its result is kept with the match for whichever server
    // answers the report. Without room on the pool it is fought when it is reported.
    Storage* storage = &ctx_.storage;
    referee.FightCommitted(matchId, *record, std::move(opponent), [storage, matchId](const ResimOutcome& outcome) {
        if (outcome.failed) return;
        const std::string result = outcome.result ? RuledResult(outcome.result->result) : kNoBattle;
        const int64_t frames = outcome.result ? int64_t(outcome.result->frames) : -1;
        storage->Write([&](StoreTransaction& tx) {
            tx.SettleMatch(matchId, result, frames);
            return true;
        });
    });
    return reply;
}

// The committed battle fought to its natural end: as kept with the match, as fought meanwhile in
// this process, or fought now (and then kept).
Result<MatchFunctions::Settled> MatchFunctions::SettledBattle(const MatchRecord& match, const BattleRecord& committed,
                                                              std::optional<MultiplayLogModel> opponent) {
    auto noBattle = [](const std::string& why) {
        return ServiceError::BadRequest("gameComplete: the committed battle record describes no battle" + (why.empty() ? "" : ": " + why));
    };
    if (match.settledResult == kNoBattle) return noBattle("");
    if (!match.settledResult.empty()) return Settled{match.settledResult, match.settledFrames};
    if (auto fight = ctx_.referee.PendingFight(match.id)) {
        const ResimOutcome& outcome = fight->get();
        if (outcome.failed) return ServiceError::Internal("gameComplete: " + outcome.error);
        if (!outcome.result) return noBattle(outcome.error);
        return Settled{RuledResult(outcome.result->result), int64_t(outcome.result->frames)};
    }
    auto fought = ctx_.referee.Refight(committed, std::move(opponent));
    if (!fought) return fought.error().status == 400 ? noBattle(fought.error().message) : fought.error();
    Settled settled{RuledResult(fought->result), int64_t(fought->frames)};
    ctx_.storage.Write([&](StoreTransaction& tx) {
        tx.SettleMatch(match.id, settled.result, settled.frames);
        return true;
    });
    return settled;
}

// Validates every field before anything is fought or stored. Campaign and multiplayer reports go
// through Referee; a sandbox report goes straight to Complete with the client's claim.
FunctionReply MatchFunctions::GameComplete(const Caller& caller, const json& args) {
    RequestFields f(args, "gameComplete");
    auto mode = f.Int("fightResultMode", 0, 2);
    auto type = f.Int("fightCampaignType", -1, 2, -1);
    auto stage = f.Int("fightCurrentCampaignIdx", -1, 9999, -1);
    auto won = f.Bool("fightResultDidWin", false);
    auto enemyElo = f.Int("fightResultEnemyElo", -1'000'000, 1'000'000, 0);
    // Older games send their play log here; the battle record's deployment is what is kept.
    auto log = f.Text("fightResultPlayLog", 0, CompressedTextReader::kMaxCompressedChars, "");
    auto recordText = f.Text("fightResultBattleRecord", 0, CompressedTextReader::kMaxExpandedBytes, "");
    // The progress members carry the client's view only; the stored progress decides.
    auto progress = FirstError(f.Int("fightResultProgressTutorial", -1, 9999, 0), f.Int("fightResultProgressHuman", -1, 9999, 0),
                               f.Int("fightResultProgressMonster", -1, 9999, 0));
    if (auto e = FirstError(mode, type, stage, won, enemyElo, log, recordText)) return *e;
    // The progress fields are checked for range and then dropped, but one out of range still fails
    // the request.
    if (progress) return *progress;
    // The empty battleResult and matchId mean that no battle has been fought again; only Referee
    // sets them.
    Report report{*mode, *type, *stage, *won, *enemyElo, "", std::nullopt, *log};
    if (report.mode == kCampaign) {
        // The type may be -1 when the field is absent. Complete uses it as an index into
        // kProgressKeys, so a negative one must not get past this point.
        if (report.campaignType < 0 || report.stage < 0 || report.stage > ctx_.title.MaxStageIndex(int(report.campaignType)))
            return ServiceError::BadRequest("gameComplete: a campaign report needs a known campaign type and stage");
    }
    if (report.mode == kSandbox) return Complete(caller, report);
    if (recordText->empty())
        return ServiceError::BadRequest("gameComplete: a campaign or multiplayer report needs its fightResultBattleRecord");
    auto refereed = Referee(caller, report, *recordText);
    if (!refereed) return refereed.error();
    return Complete(caller, *refereed);
}

// Reads the record, checks it against the open match (its commit, or the player's units), and
// takes the result of the settled battle or fights it again; the report that comes back carries
// the server's result. Nothing of the match is written here.
Result<MatchFunctions::Report> MatchFunctions::Referee(const Caller& caller, Report report, const std::string& recordText) {
    BattleReferee& referee = ctx_.referee;
    auto invalid = [&](ServiceError e) {
        if (e.status == 400) ctx_.metrics.invalidRecords.fetch_add(1, std::memory_order_relaxed);
        return e;
    };
    auto record = referee.ReadRecord(recordText);
    if (!record) return invalid(record.error());
    if (auto outdated = referee.CheckVersion(*record)) {
        ctx_.metrics.outdatedRecords.fetch_add(1, std::memory_order_relaxed);
        return *outdated;
    }
    if (record->result.empty()) return invalid(ServiceError::BadRequest("gameComplete: battle record: \"result\" is empty"));
    const bool multiplayer = report.mode == kMultiplayer;
    auto open = ReadOpenMatch(caller, multiplayer, "gameComplete");
    if (!open) return open.error();
    auto& [openMatch, readOnly, opponent] = *open;
    const MatchRecord* match = &openMatch;
    std::string result;
    if (!match->committedRecord.empty()) {
        std::string error;
        auto committed = BattleRecord::FromJson(match->committedRecord, &error);
        if (!committed)
            return ServiceError::Internal(fmt::format("gameComplete: the commit of match {} does not read: {}", match->id, error));
        if (!SameBattle(*record, *committed) || record->campaignType != report.campaignType || record->campaignIdx != report.stage)
            return invalid(
                ServiceError::BadRequest("gameComplete: battle record differs from the deployment committed at the battle's start"));
        if (record->surrenderFrame < -1)
            return invalid(ServiceError::BadRequest(
                fmt::format("gameComplete: battle record surrenderFrame {} must be -1 or a frame count", record->surrenderFrame)));
        auto claim = referee.ClaimMatch(match->id);
        if (!claim) return ServiceError::Conflict("no_open_match", "gameComplete: this match is being reported already");
        auto settled = SettledBattle(*match, *committed, opponent);
        if (!settled) return invalid(settled.error());
        // Giving up before the battle's natural end loses it; later it changes nothing.
        const bool gaveUp = record->surrenderFrame >= 0 && record->surrenderFrame < settled->frames;
        result = gaveUp ? "LOSE" : settled->result;
    } else {
        RecordExpectation expected{
            BattleType(report.mode), int(report.campaignType), int(report.stage), &*match, opponent ? &*opponent : nullptr, &readOnly};
        if (auto refused = referee.Check(*record, expected)) return invalid(*refused);
        auto claim = referee.ClaimMatch(match->id);
        if (!claim) return ServiceError::Conflict("no_open_match", "gameComplete: this match is being reported already");
        auto fought = referee.Refight(*record, std::move(opponent));
        if (!fought) return invalid(fought.error());
        result = RuledResult(fought->result);
    }
    bool serverWon = result == "WIN";
    if (report.won != serverWon || record->result != result) {
        ctx_.metrics.disputedResults.fetch_add(1, std::memory_order_relaxed);
        Log::Warning(
            fmt::format("brelvak-server: gameComplete: player {} claimed fightResultDidWin {} and result {}; the "
                        "battle fought again ended {}",
                        caller.playerId, report.won, record->result, result));
    }
    report.won = serverWon;
    report.battleResult = result;
    report.matchId = match->id;
    if (multiplayer) {
        report.playLog = StoredLogOf(*record, report.playLog);
        report.placedCost = referee.PlacedCost(MultiplayLogModel{"", 0, 0, record->StandingTeam1()});
    }
    return report;
}

FunctionReply MatchFunctions::Complete(const Caller& caller, const Report& report) {
    return WriteTransaction(ctx_.storage, "gameComplete", [&](StoreTransaction& tx) -> FunctionReply {
        FunctionOutcome out;
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        auto match = tx.OpenMatchOf(caller.accountId, report.mode == kMultiplayer);
        if (!match || (report.matchId && match->id != *report.matchId))
            return ServiceError::Conflict("no_open_match", "gameComplete: no open match of this kind; call gameStart first");
        if (!report.battleResult.empty())
            out.logs.push_back(fmt::format("gameComplete: the battle fought again ended {}", report.battleResult));
        Apply(tx, caller, *match, report, out);
        return out;
    });
}

void MatchFunctions::Apply(StoreTransaction& tx, const Caller& caller, const MatchRecord& match, const Report& report,
                           FunctionOutcome& out) const {
    const EconomyRules& rules = ctx_.title.economy;
    const int64_t now = ctx_.clock.Now();
    RatingRecord rating = tx.GetRating(caller.accountId).value_or(RatingRecord{caller.accountId, rules.eloStart});
    int64_t coins = 0;
    if (report.mode == kCampaign) {
        const char* key = kProgressKeys[report.campaignType];
        int64_t cleared = std::stoll(tx.ReadOnlyValue(caller.accountId, key).value_or("-1"));
        const bool open = report.stage <= cleared + 1;
        if (report.won && report.stage == cleared + 1) {
            tx.SetReadOnlyValue(caller.accountId, key, std::to_string(report.stage));
            coins = rules.battleRewards.campaignFirstClear;
            out.logs.push_back(fmt::format("gameComplete: stage {} cleared", report.stage));
        } else if (!open) {
            out.logs.push_back(fmt::format("gameComplete: stage {} is not open yet; no reward", report.stage));
        } else {
            coins = report.won ? rules.battleRewards.campaignReplayWin : rules.battleRewards.campaignLoss;
        }
    } else if (report.mode == kSandbox) {
        coins = rules.battleRewards.sandbox;
    } else {
        int before = rating.elo;
        const int opponentElo = OpponentEloNow(tx, match);
        rating.elo = EloRating::Updated(before, opponentElo, report.won, rules.eloKFactor, rules.eloFloor);
        rating.reachedSeq = tx.NextSequence("rating_seq");
        rating.gamesThisSeason += 1;
        // A deployment that placed nothing is not kept: it would be no opponent for anyone.
        if (report.placedCost > 0) {
            rating.hasPlayLog = true;
            rating.logCost = report.placedCost;
            tx.StorePlayLog(caller.accountId, report.playLog, now);
        }
        tx.PutRating(rating);
        if (!report.abandoned) coins = report.won ? rules.battleRewards.multiplayerWin : rules.battleRewards.multiplayerLoss;
        out.logs.push_back(fmt::format("gameComplete: rating {} -> {} against {}", before, rating.elo, opponentElo));
        if (report.clientEnemyElo != opponentElo && !report.abandoned)
            out.logs.push_back(fmt::format("gameComplete: the reported enemy rating {} was not used", report.clientEnemyElo));
    }
    if (report.abandoned)
        tx.AddToBalance(caller.accountId, kCoin, 0, "abandoned", now);
    else if (coins > 0)
        tx.AddToBalance(caller.accountId, kCoin, coins, fmt::format("game_complete:{}", report.mode), now);
    const std::string outcome = report.abandoned              ? "abandoned"
                                : report.battleResult.empty() ? (report.won ? "won" : "lost")
                                                              : OutcomeOf(report.battleResult);
    tx.CloseMatch(match.id, now, outcome);
    out.result["reward_coin"] = coins;
    out.result["current_elo"] = rating.elo;
    if (!report.battleResult.empty()) out.result["battle_result"] = report.battleResult;
}
