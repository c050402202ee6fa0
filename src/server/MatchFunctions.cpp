#include "server/MatchFunctions.h"

#include <fmt/format.h>

#include "server/EloRating.h"
#include "server/PlayLogValidator.h"
#include "server/PlayerUpkeep.h"
#include "server/RequestFields.h"
#include "server/ServiceClock.h"
#include "server/Storage.h"
#include "server/TitleConfig.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

enum Mode { kCampaign = 0, kSandbox = 1, kMultiplayer = 2 };

int FlagOf(StoreTransaction& tx, int64_t accountId) {
    auto data = tx.PlayerData(accountId);
    auto found = data.find("flag_id");
    if (found == data.end()) return MatchFunctions::kNoFlag;
    const std::string& text = found->second;
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), ::isdigit)) return MatchFunctions::kNoFlag;
    int flag = std::stoi(text);
    return flag <= MatchFunctions::kNoFlag ? flag : MatchFunctions::kNoFlag;
}

}  // namespace

struct MatchFunctions::Report {
    int64_t mode = 0;
    int64_t campaignType = -1;
    int64_t stage = -1;
    bool won = false;
    int64_t clientEnemyElo = 0;
    std::string playLog;  // normalised compressed text (multiplayer only)
};

FunctionReply MatchFunctions::GameStart(const Caller& caller, const json& args) {
    auto multiplayer = RequestFields(args, "gameStart").Bool("shouldReturnJson", false);
    if (!multiplayer) return multiplayer.error();
    FunctionOutcome out;
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        MatchRecord match;
        match.accountId = caller.accountId;
        match.multiplayer = *multiplayer;
        match.openedAt = ctx_.clock.Now();
        out = FunctionOutcome{};
        if (*multiplayer) {
            int ownElo = tx.GetRating(caller.accountId).value_or(RatingRecord{}).elo;
            auto opponent = tx.ClosestOpponent(caller.accountId, ownElo);
            if (opponent) {
                auto account = tx.GetAccount(opponent->accountId);
                match.opponentId = opponent->accountId;
                match.opponentElo = opponent->elo;
                out.result["previous_play_log"] = tx.PlayLogOf(opponent->accountId).value_or("");
                out.result["opponent_name"] = account && account->displayName ? *account->displayName : "Player#0000";
                out.result["opponent_elo"] = opponent->elo;
                out.result["opponent_rank"] = EloRating::TierOfElo(opponent->elo);
                out.result["flag_id"] = FlagOf(tx, opponent->accountId);
                out.logs.push_back(fmt::format("gameStart: opponent rated {}", opponent->elo));
            } else {
                match.opponentElo = ownElo;  // a sparring match: an even opponent
                out.result["previous_play_log"] = "";
                out.result["opponent_name"] = ctx_.title.economy.sparringPartnerName;
                out.result["opponent_elo"] = ownElo;
                out.result["opponent_rank"] = EloRating::TierOfElo(ownElo);
                out.result["flag_id"] = kNoFlag;
                out.logs.push_back("gameStart: no stored play log to hand out; built-in opponent");
            }
        } else {
            out.logs.push_back("gameStart: match opened");
        }
        tx.OpenMatch(match);
        return true;
    });
    if (!status.ok) return StorageFailure(status, "gameStart");
    return out;
}

FunctionReply MatchFunctions::GameComplete(const Caller& caller, const json& args) {
    RequestFields f(args, "gameComplete");
    auto mode = f.Int("fightResultMode", 0, 2);
    auto type = f.Int("fightCampaignType", -1, 2, -1);
    auto stage = f.Int("fightCurrentCampaignIdx", -1, 9999, -1);
    auto won = f.Bool("fightResultDidWin", false);
    auto enemyElo = f.Int("fightResultEnemyElo", -1'000'000, 1'000'000, 0);
    auto log = f.Text("fightResultPlayLog", 0, PlayLogValidator::kMaxCompressedChars, "");
    // The progress members carry the client's view only; the stored progress decides.
    auto progress = FirstError(f.Int("fightResultProgressTutorial", -1, 9999, 0), f.Int("fightResultProgressHuman", -1, 9999, 0),
                               f.Int("fightResultProgressMonster", -1, 9999, 0));
    if (auto e = FirstError(mode, type, stage, won, enemyElo, log)) return *e;
    if (progress) return *progress;
    Report report{*mode, *type, *stage, *won, *enemyElo, ""};
    if (report.mode == kCampaign) {
        if (report.campaignType < 0 || report.stage < 0 || report.stage > ctx_.title.MaxStageIndex(int(report.campaignType)))
            return ServiceError::BadRequest("gameComplete: a campaign report needs a known campaign type and stage");
    }
    if (report.mode == kMultiplayer) {
        auto normalised = PlayLogValidator::Normalize(*log, ctx_.title);
        if (!normalised) return normalised.error();
        report.playLog = std::move(*normalised);
    }
    return Complete(caller, report);
}

FunctionReply MatchFunctions::Complete(const Caller& caller, const Report& report) {
    const EconomyRules& rules = ctx_.title.economy;
    std::optional<ServiceError> refusal;
    FunctionOutcome out;
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        out = FunctionOutcome{};
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        auto match = tx.OpenMatchOf(caller.accountId);
        if (!match || match->multiplayer != (report.mode == kMultiplayer)) {
            refusal = ServiceError::Conflict("no_open_match", "gameComplete: no open match of this kind; call gameStart first");
            return false;
        }
        int64_t now = ctx_.clock.Now();
        RatingRecord rating = tx.GetRating(caller.accountId).value_or(RatingRecord{caller.accountId, rules.eloStart});
        int64_t coins = 0;
        if (report.mode == kCampaign) {
            const char* key = kProgressKeys[report.campaignType];
            int64_t cleared = std::stoll(tx.ReadOnlyValue(caller.accountId, key).value_or("-1"));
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
            rating.elo = EloRating::Updated(before, match->opponentElo, report.won, rules.eloKFactor, rules.eloFloor);
            rating.reachedSeq = tx.NextSequence("rating_seq");
            rating.gamesThisSeason += 1;
            rating.hasPlayLog = true;
            tx.PutRating(rating);
            tx.StorePlayLog(caller.accountId, report.playLog, now);
            coins = report.won ? rules.battleRewards.multiplayerWin : rules.battleRewards.multiplayerLoss;
            out.logs.push_back(fmt::format("gameComplete: rating {} -> {} against {}", before, rating.elo, match->opponentElo));
            if (report.clientEnemyElo != match->opponentElo)
                out.logs.push_back(fmt::format("gameComplete: the reported enemy rating {} was not used", report.clientEnemyElo));
        }
        if (coins > 0) tx.AddToBalance(caller.accountId, kCoin, coins, fmt::format("game_complete:{}", report.mode), now);
        tx.CloseMatch(match->id, now, report.won ? "won" : "lost");
        out.result["reward_coin"] = coins;
        out.result["current_elo"] = rating.elo;
        return true;
    });
    if (!status.ok) return StorageFailure(status, "gameComplete");
    if (refusal) return *refusal;
    return out;
}
