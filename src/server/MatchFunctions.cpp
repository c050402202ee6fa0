/*
 * Opens matches and settles their results. GameStart draws the battle's seed and map, picks a
 * multiplayer opponent and stores all of it as the open match. GameComplete checks the report's
 * fields; for campaign and multiplayer, Referee fights the battle again from the sent record and
 * replaces the client's claim with its own result, while sandbox reports skip that step. Complete
 * then pays the reward, updates progress or rating and closes the match in one write transaction.
 * The open match in the store ties the two calls together, so a report without one is refused.
 */
#include "server/MatchFunctions.h"

#include <fmt/format.h>

#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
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

// The opponent log a multiplayer match handed out, as the battle replays it.
Result<MultiplayLogModel> OpponentLogOf(const MatchRecord& match) {
    std::string error;
    auto text = StringCompressor::DecompressString(match.handedOutLog, &error);
    auto log = text ? MultiplayLogModel::FromJson(*text, &error) : std::nullopt;
    // The log comes from the server's own match record, not from the request, so a failure is an
    // internal error and not a bad request.
    if (!log) return ServiceError::Internal(fmt::format("gameComplete: the opponent log of match {} does not read: {}", match.id, error));
    return *log;
}

// Anything but "WIN" and "LOSE" is a draw, so sandbox, whose battleResult is empty, must not come
// through here.
const char* OutcomeOf(const std::string& battleResult) {
    if (battleResult == "WIN") return "won";
    if (battleResult == "LOSE") return "lost";
    return "draw";
}

}  // namespace

// The opponent's rating a match is rated against: the one of the season the match completes in.
// A match opened before the weekly reset is rated against the opponent's rating after the reset
// (the sparring partner is always an even opponent), never against last season's.
int MatchFunctions::OpponentEloNow(StoreTransaction& tx, const MatchRecord& match, int ownEloNow) const {
    // Within one season the rating stored at the start of the match holds, even if the opponent
    // has played since.
    if (SeasonCalendar::SeasonOf(match.openedAt) == SeasonCalendar::SeasonOf(ctx_.clock.Now())) return match.opponentElo;
    // A match without an opponent id was played against the built-in log.
    if (!match.opponentId) return ownEloNow;
    // An opponent without a rating record counts as having the starting rating.
    return tx.GetRating(*match.opponentId).value_or(RatingRecord{*match.opponentId, ctx_.title.economy.eloStart}).elo;
}

// What GameComplete read from the request, passed by value through Referee, which fills in the
// server's findings, and on to Complete.
struct MatchFunctions::Report {
    int64_t mode = 0;
    int64_t campaignType = -1;
    int64_t stage = -1;
    bool won = false;  // the client's claim until the battle is refought, then the server's result
    int64_t clientEnemyElo = 0;
    std::string battleResult;        // "WIN", "LOSE" or "DRAW" of the refought battle; empty for sandbox
    std::optional<int64_t> matchId;  // the match whose battle was refought
    std::string playLog;             // as sent, then the compressed text kept for later opponents (multiplayer only)
};

FunctionReply MatchFunctions::GameStart(const Caller& caller, const json& args) {
    auto multiplayer = RequestFields(args, "gameStart").Bool("shouldReturnJson", false);
    if (!multiplayer) return multiplayer.error();
    const int64_t seed = BattleReferee::DrawSeed();
    const int map = BattleReferee::DrawMap();
    // Drawn before the transaction, and used only if no stored log of another player turns up.
    const std::optional<std::string> builtIn = *multiplayer ? ctx_.referee.DrawBuiltInLog() : std::nullopt;
    return WriteTransaction(ctx_.storage, "gameStart", [&](StoreTransaction& tx) -> FunctionReply {
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        MatchRecord match;
        match.accountId = caller.accountId;
        match.multiplayer = *multiplayer;
        match.openedAt = ctx_.clock.Now();
        match.battleSeed = seed;
        match.battleMap = map;
        FunctionOutcome out;
        if (*multiplayer) {
            int ownElo = tx.GetRating(caller.accountId).value_or(RatingRecord{}).elo;
            auto opponent = tx.ClosestOpponent(caller.accountId, ownElo);
            // An empty text stands both for no opponent and for an opponent without a log; either
            // way the built-in log is next.
            std::string storedLog = opponent ? tx.PlayLogOf(opponent->accountId).value_or("") : "";
            if (!storedLog.empty()) {
                auto account = tx.GetAccount(opponent->accountId);
                match.opponentId = opponent->accountId;
                match.opponentElo = opponent->elo;
                match.handedOutLog = storedLog;
                out.result["previous_play_log"] = storedLog;
                out.result["opponent_name"] = account && account->displayName ? *account->displayName : "Player#0000";
                out.result["opponent_elo"] = opponent->elo;
                out.result["opponent_rank"] = EloRating::TierOfElo(opponent->elo);
                out.result["flag_id"] = FlagOf(tx, opponent->accountId);
                out.logs.push_back(fmt::format("gameStart: opponent rated {}", opponent->elo));
            } else if (builtIn) {
                // opponentId stays empty here, which is how OpponentEloNow later recognises a
                // sparring match.
                match.opponentElo = ownElo;  // a sparring match: an even opponent
                match.handedOutLog = *builtIn;
                out.result["previous_play_log"] = *builtIn;
                out.result["opponent_name"] = ctx_.title.economy.sparringPartnerName;
                out.result["opponent_elo"] = ownElo;
                out.result["opponent_rank"] = EloRating::TierOfElo(ownElo);
                out.result["flag_id"] = kNoFlag;
                out.logs.push_back("gameStart: no stored play log to hand out; built-in opponent");
            } else {
                // This returns before OpenMatch, so no match is opened that has no opponent log to
                // replay.
                return ServiceError::Internal("gameStart: no stored or built-in play log can be handed out");
            }
        } else {
            out.logs.push_back("gameStart: match opened");
        }
        out.result["battle_seed"] = seed;
        out.result["battle_map"] = map;
        out.result["sim_version"] = ctx_.referee.SimVersion();
        out.result["content_hash"] = ctx_.referee.ContentHash();
        // The match keeps the same seed, map and log that the reply carries, so Referee can
        // compare the record with what was handed out.
        tx.OpenMatch(match);
        return out;
    });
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

// Reads the record, checks it against the open match and the player's units, and fights the battle
// again; the report that comes back carries the server's result. Nothing is written here.
Result<MatchFunctions::Report> MatchFunctions::Referee(const Caller& caller, Report report, const std::string& recordText) {
    // The steps run from cheap to costly: reading, version, open match, contents, and the battle
    // itself last.
    BattleReferee& referee = ctx_.referee;
    auto record = referee.ReadRecord(recordText);
    if (!record) {
        ctx_.metrics.invalidRecords.fetch_add(1, std::memory_order_relaxed);
        return record.error();
    }
    if (auto outdated = referee.CheckVersion(*record)) {
        ctx_.metrics.outdatedRecords.fetch_add(1, std::memory_order_relaxed);
        return *outdated;
    }
    std::optional<MatchRecord> match;
    std::map<std::string, std::string> readOnly;
    // Match and player data are copied out, so the battle is fought without holding a transaction.
    // The match may change meanwhile, which is why Complete looks it up again.
    StorageStatus status = ctx_.storage.Read([&](StoreTransaction& tx) {
        match = tx.OpenMatchOf(caller.accountId);
        if (match) readOnly = tx.ReadOnlyData(caller.accountId);
    });
    if (!status.ok) return StorageFailure(status, "gameComplete");
    if (!match || match->multiplayer != (report.mode == kMultiplayer))
        return ServiceError::Conflict("no_open_match", "gameComplete: no open match of this kind; call gameStart first");
    std::optional<MultiplayLogModel> opponent;
    if (report.mode == kMultiplayer) {
        auto handedOut = OpponentLogOf(*match);
        if (!handedOut) return handedOut.error();
        opponent = std::move(*handedOut);
    }
    // The expectation points into match, opponent and readOnly. Refight below takes opponent by
    // move, so the expectation is for use in Check only.
    RecordExpectation expected{
        BattleType(report.mode), int(report.campaignType), int(report.stage), &*match, opponent ? &*opponent : nullptr, &readOnly};
    if (auto invalid = referee.Check(*record, expected)) {
        // Only status 400 counts as an invalid record; other refusals are returned without
        // touching that counter.
        if (invalid->status == 400) ctx_.metrics.invalidRecords.fetch_add(1, std::memory_order_relaxed);
        return *invalid;
    }
    // While one report of a match holds the claim, another is turned away before the battle is
    // fought a second time.
    auto claim = referee.ClaimMatch(match->id);
    if (!claim) return ServiceError::Conflict("no_open_match", "gameComplete: this match is being reported already");
    auto fought = referee.Refight(*record, std::move(opponent));
    if (!fought) {
        if (fought.error().status == 400) ctx_.metrics.invalidRecords.fetch_add(1, std::memory_order_relaxed);
        return fought.error();
    }
    // Any other ending becomes a draw, so later code meets just three values.
    std::string result = fought->result == "WIN" || fought->result == "LOSE" ? fought->result : "DRAW";
    bool serverWon = result == "WIN";
    // The flag and the record's own result are both compared. If the client claims a win and the
    // battle ends "DRAW", the dispute is counted and logged, but the report goes on with the
    // server's result.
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
    // Needs the sent log as input, so playLog is overwritten only here, with the text to be kept.
    if (report.mode == kMultiplayer) report.playLog = StoredLogOf(*record, report.playLog);
    return report;
}

// Does all its reading and writing in one transaction, so that reward, progress or rating, and the
// closing of the match belong together.
FunctionReply MatchFunctions::Complete(const Caller& caller, const Report& report) {
    const EconomyRules& rules = ctx_.title.economy;
    return WriteTransaction(ctx_.storage, "gameComplete", [&](StoreTransaction& tx) -> FunctionReply {
        FunctionOutcome out;
        // Runs before the rating is read, so that the result counts towards the season the match
        // completes in.
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        auto match = tx.OpenMatchOf(caller.accountId);
        // A refought report must still meet the very match it was checked against. A second report
        // finds that match closed and is refused, so no reward is paid twice; sandbox has no match
        // id and is compared by kind alone.
        if (!match || match->multiplayer != (report.mode == kMultiplayer) || (report.matchId && match->id != *report.matchId))
            return ServiceError::Conflict("no_open_match", "gameComplete: no open match of this kind; call gameStart first");
        int64_t now = ctx_.clock.Now();
        RatingRecord rating = tx.GetRating(caller.accountId).value_or(RatingRecord{caller.accountId, rules.eloStart});
        int64_t coins = 0;
        if (!report.battleResult.empty())
            out.logs.push_back(fmt::format("gameComplete: the battle fought again ended {}", report.battleResult));
        if (report.mode == kCampaign) {
            const char* key = kProgressKeys[report.campaignType];
            // No stored value means -1, nothing cleared, which makes stage 0 the first one open.
            int64_t cleared = std::stoll(tx.ReadOnlyValue(caller.accountId, key).value_or("-1"));
            // With cleared = 4, winning stage 5 moves the progress on and pays the first-clear
            // reward, stages 0 to 4 pay the replay reward, and stage 6 pays nothing and leaves the
            // progress alone.
            if (report.won && report.stage == cleared + 1) {
                tx.SetReadOnlyValue(caller.accountId, key, std::to_string(report.stage));
                coins = rules.battleRewards.campaignFirstClear;
                out.logs.push_back(fmt::format("gameComplete: stage {} cleared", report.stage));
            } else if (report.won && report.stage <= cleared) {
                coins = rules.battleRewards.campaignReplayWin;
            } else if (report.won) {
                out.logs.push_back(fmt::format("gameComplete: stage {} is not open yet; no reward", report.stage));
            } else {
                coins = rules.battleRewards.campaignLoss;
            }
        } else if (report.mode == kSandbox) {
            coins = rules.battleRewards.sandbox;
        } else {
            int before = rating.elo;
            const int opponentElo = OpponentEloNow(tx, *match, rating.elo);
            // A draw arrives with won false, so it is rated and paid like a loss, though the match
            // closes as "draw".
            rating.elo = EloRating::Updated(before, opponentElo, report.won, rules.eloKFactor, rules.eloFloor);
            rating.reachedSeq = tx.NextSequence("rating_seq");
            rating.gamesThisSeason += 1;
            // Set together with the StorePlayLog call below, so the flag and the stored log agree.
            rating.hasPlayLog = true;
            tx.PutRating(rating);
            tx.StorePlayLog(caller.accountId, report.playLog, now);
            coins = report.won ? rules.battleRewards.multiplayerWin : rules.battleRewards.multiplayerLoss;
            out.logs.push_back(fmt::format("gameComplete: rating {} -> {} against {}", before, rating.elo, opponentElo));
            // The client's figure is compared only for this log line; the rating above used the
            // server's.
            if (report.clientEnemyElo != opponentElo)
                out.logs.push_back(fmt::format("gameComplete: the reported enemy rating {} was not used", report.clientEnemyElo));
        }
        // A reward of zero makes no balance entry.
        if (coins > 0) tx.AddToBalance(caller.accountId, kCoin, coins, fmt::format("game_complete:{}", report.mode), now);
        // Sandbox has no refought result, so its outcome comes from the client's claim.
        tx.CloseMatch(match->id, now, report.battleResult.empty() ? (report.won ? "won" : "lost") : OutcomeOf(report.battleResult));
        out.result["reward_coin"] = coins;
        // Sent in every mode; outside multiplayer it is the rating as read above.
        out.result["current_elo"] = rating.elo;
        if (!report.battleResult.empty()) out.result["battle_result"] = report.battleResult;
        return out;
    });
}
