// The ladder under honest play, over HTTP and over the embedded backend: one open multiplayer
// match at a time, matches left open, built-in opponents' own ratings, empty armies, and battles
// committed at their start and answered from the settled fight.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "BattleRecords.h"
#include "ServerHarness.h"
#include "match/BattleRules.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "server/EloRating.h"
#include "server/EmbeddedBackendClient.h"
#include "server/MatchFunctions.h"

using namespace harness;
using records::Unit;

namespace {

enum class Transport { Http, Embedded };

// Players of one backend, each signed in with a device of their own; every call is answered
// before it returns. Over the embedded backend one client signs in as whichever player calls.
class Ladder {
public:
    // Whether server_ is set decides the transport everywhere in this class: over HTTP the
    // constructor returns early and embedded_ stays null. The embedded backend takes a pointer to
    // clock_, which is why Advance moves its time too, and an open that fails is thrown, since a
    // constructor cannot use a fatal gtest assertion.
    explicit Ladder(Transport transport) : clock_(kWednesdayNoon) {
        if (transport == Transport::Http) {
            server_ = std::make_unique<ServerHarness>();
            return;
        }
        std::string error;
        embedded_ = EmbeddedBackendClient::Open(dir_.File("embedded.db"), FixtureTitle(), TestSettings(), &error, &clock_);
        if (!embedded_) throw std::runtime_error(error);
    }
    // The embedded client goes first, while clock_, which it was handed by pointer, and dir_,
    // which holds its database file, still exist.
    ~Ladder() { embedded_.reset(); }

    ServerHarness* Server() { return server_.get(); }
    // Over HTTP it is the harness's own clock that the server goes by; clock_ is the one handed to
    // the embedded backend. Moving both lets a test advance time without asking which transport it
    // runs on.
    void Advance(int64_t seconds) {
        if (server_) server_->clock.Advance(seconds);
        clock_.Advance(seconds);
    }

    // Returns the index by which the tests name the player from then on. Over HTTP the account is
    // signed in here, whereas over the embedded backend just the name is kept and the sign-in
    // waits for that player's first Fn.
    int Join(const std::string& name) {
        names_.push_back(name);
        if (server_) tickets_.push_back(server_->SignIn(name));
        return int(names_.size()) - 1;
    }
    // Filled over HTTP alone. Over the embedded backend tickets_ stays empty and at() throws, so
    // tests ask for a ticket after checking Server().
    const std::string& Ticket(int player) { return tickets_.at(size_t(player)); }

    Answer Fn(int player, const std::string& function, const json& args = json::object()) {
        if (server_) return server_->Fn(Ticket(player), function, args);
        // The one embedded client carries one session, so a call by another player signs in first.
        // Calls in a row by the same player reuse the session; current_ starts at -1, so the first
        // call signs in whoever makes it.
        if (current_ != player) SignInAs(player);
        Answer answer;
        bool done = false;
        embedded_->CallServerFunction(
            function, nlohmann::ordered_json(args), true,
            [&](const BackendFunctionResult& r) {
                // Rebuilds the nesting data.functionResult that the HTTP answers have, so that
                // Result and the tests read both transports in the same way. Errors likewise
                // become a status and a body with a message.
                answer = {200, json{{"data", {{"functionResult", r.functionResult}, {"logs", r.logs}}}}};
                done = true;
            },
            [&](const BackendError& e) {
                answer = {e.status, json{{"error", e.code}, {"message", e.message}}};
                done = true;
            });
        Pump(done);
        return answer;
    }
    // A status other than 200 is recorded as a failure without stopping the test, and the caller
    // gets an empty object. Tests that expect a refusal go through Fn instead, which leaves the
    // status to them.
    json Result(int player, const std::string& function, const json& args = json::object()) {
        Answer a = Fn(player, function, args);
        EXPECT_EQ(a.status, 200) << function << ": " << a.body;
        return a.status == 200 ? a.data()["functionResult"] : json::object();
    }
    int EloOf(int player) { return Result(player, "rankOfPlayer")["elo"]; }

private:
    void SignInAs(int player) {
        bool done = false;
        // The device id is derived from the name, so returning to a player signs in with the same
        // device as before and finds that player's account again.
        embedded_->SignInWithDeviceId(
            "device-" + names_.at(size_t(player)), "Desktop", "Linux", true, BackendInfoRequest{},
            [&](const BackendSignInResult&) { done = true; },
            [&](const BackendError& e) {
                ADD_FAILURE() << e.message;
                done = true;
            });
        Pump(done);
        current_ = player;
    }
    // The flag comes by reference because a callback sets it while this loop runs; a copy would
    // stay false until the deadline. Stepping the world is what moves the embedded client's
    // requests along, and after 60 seconds without an answer the test fails rather than hangs.
    void Pump(const bool& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            world_.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(done) << "the backend did not answer";
    }

    ManualClock clock_;
    TempFolder dir_;
    World world_;
    std::unique_ptr<ServerHarness> server_;
    std::unique_ptr<EmbeddedBackendClient> embedded_;
    std::vector<std::string> names_, tickets_;
    int current_ = -1;
};

// A hundred level-1 footmen: more than any built-in army a new player meets first can stand.
std::vector<DeployModel> FullBoard(const std::string& unit = "CharacterHumanFootMan") {
    std::vector<DeployModel> army;
    // Fills the board row by row, ten units to a row. The last argument grows by 0.05 for each
    // unit already placed: the first gets 1.0, the eleventh 1.5 and the hundredth 5.95.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) army.push_back(Unit(unit, x, y, 1, 1.0f + 0.05f * float(army.size())));
    return army;
}

// Thirty footmen in the front rows: a battle of a few seconds.
std::vector<DeployModel> FrontRows() {
    std::vector<DeployModel> army = FullBoard();
    // FullBoard places row after row, so the first thirty units are rows 0 to 2, with their
    // staggered times unchanged.
    army.resize(30);
    return army;
}

// The record gameCommit carries: the battle not yet fought.
json Commit(BattleRecord record) {
    // The record is taken by value, so a caller can pass a battle already fought and keep its
    // result and frames for the later report. A surrenderFrame of -1 stands for no surrender,
    // which is not known when a battle is committed.
    record.result = "";
    record.frames = 0;
    record.surrenderFrame = -1;
    return {{"fightResultBattleRecord", record.ToCompressed()}};
}

// The built-in log a start handed out: its content file's own rating.
int AuthoredRatingOf(const json& start) {
    auto handedOut = records::OpponentOf(start);
    // Tries playlog_01, playlog_02 and so on until a number has no text, so the files must be
    // numbered without a gap. The log is recognised by its whole deployment list, because the
    // rating in the start answer is the very value the tests want to check.
    for (int n = 1; auto text = Resources::LoadText(fmt::format("playlog_{:02}", n)); ++n) {
        auto log = MultiplayLogModel::FromJson(*text);
        if (log && handedOut && log->deploymentList == handedOut->deploymentList) return log->playerElo;
    }
    ADD_FAILURE() << "the opponent handed out is no built-in log";
    return 0;
}

// Each TEST_P of this suite runs once per transport, and the lambda below puts Http or Embedded at
// the end of its name.
class FairLadder : public ::testing::TestWithParam<Transport> {};

INSTANTIATE_TEST_SUITE_P(Transports, FairLadder, ::testing::Values(Transport::Http, Transport::Embedded),
                         [](const auto& param) { return param.param == Transport::Http ? "Http" : "Embedded"; });

}  // namespace

TEST_P(FairLadder, ARepeatedStartHandsOutTheOpenMatchAgain) {
    Ladder ladder(GetParam());
    int p = ladder.Join("p");
    json first = ladder.Result(p, "gameStart", {{"shouldReturnJson", true}});
    ladder.Advance(60);
    json again = ladder.Result(p, "gameStart", {{"shouldReturnJson", true}});
    // A start without the JSON flag is one for a campaign battle. It must neither close the open
    // multiplayer match nor replace it, which the third start then shows.
    ladder.Result(p, "gameStart", {{"shouldReturnJson", false}});  // a campaign battle meanwhile leaves it open
    json third = ladder.Result(p, "gameStart", {{"shouldReturnJson", true}});
    for (const char* key :
         {"battle_seed", "battle_map", "previous_play_log", "opponent_name", "opponent_elo", "opponent_rank", "flag_id"}) {
        EXPECT_EQ(again[key], first[key]) << key;
        EXPECT_EQ(third[key], first[key]) << key;
    }
    EXPECT_EQ(ladder.EloOf(p), 1500);  // no result of any kind yet
}

TEST_P(FairLadder, AMatchLeftOpenFor15MinutesIsALoss) {
    Ladder ladder(GetParam());
    int p = ladder.Join("p");
    json first = ladder.Result(p, "gameStart", {{"shouldReturnJson", true}});
    // One second before the limit the same match is still handed out. That repeated start must not
    // renew the period: a single further second is enough to close the match, counted from the
    // first start.
    ladder.Advance(MatchFunctions::kOpenMatchSeconds - 1);
    EXPECT_EQ(ladder.Result(p, "gameStart", {{"shouldReturnJson", true}})["battle_seed"], first["battle_seed"]);
    ladder.Advance(1);
    Answer next = ladder.Fn(p, "gameStart", {{"shouldReturnJson", true}});
    ASSERT_EQ(next.status, 200) << next.body;
    EXPECT_NE(next.data()["functionResult"]["battle_seed"], first["battle_seed"]);
    EXPECT_NE(next.body.dump().find("counts as lost"), std::string::npos) << next.body;
    // The loss is rated against the opponent of the abandoned match, hence the elo from the first
    // start and not from the new one.
    EXPECT_EQ(ladder.EloOf(p), EloRating::Updated(1500, first["opponent_elo"], false, 32));
    // Balances and ledger are read through the HTTP harness, so the embedded run skips them. An
    // abandoned match moves no coins, yet it leaves a ledger entry with a delta of 0.
    if (ServerHarness* server = ladder.Server()) {
        EXPECT_EQ(server->Balances(ladder.Ticket(p))["CO"], 1000);
        const auto ledger = server->Ledger(ladder.Ticket(p));
        ASSERT_FALSE(ledger.empty());
        EXPECT_EQ(ledger.back().reason, "abandoned");
        EXPECT_EQ(ledger.back().delta, 0);
    }
    // the abandoned match cannot be reported any more
    BattleRecord late = records::Fought(records::Record(first, BattleType::MULTIPLAYER, FullBoard()), records::OpponentOf(first));
    EXPECT_EQ(ladder.Fn(p, "gameComplete", records::HonestReport(late)).status, 400);  // not the open match's seed
}

TEST_P(FairLadder, AWinAgainstABuiltInLogIsRatedAgainstItsOwnRating) {
    Ladder ladder(GetParam());
    int p = ladder.Join("p");
    json start = ladder.Result(p, "gameStart", {{"shouldReturnJson", true}});
    const int authored = AuthoredRatingOf(start);
    EXPECT_EQ(start["opponent_elo"], authored);
    EXPECT_EQ(start["opponent_rank"], EloRating::TierOfElo(authored));
    BattleRecord won = records::Fought(records::Record(start, BattleType::MULTIPLAYER, FullBoard()), records::OpponentOf(start));
    ASSERT_EQ(won.result, "WIN");
    json done = ladder.Result(p, "gameComplete", records::HonestReport(won, 1500));
    EXPECT_EQ(done["current_elo"], EloRating::Updated(1500, authored, true, 32));
    // Holds as long as the built-in log's rating is far enough from 1500 to give another update. A
    // server that took the opponent for an equal would fail here.
    EXPECT_NE(done["current_elo"], EloRating::Updated(1500, 1500, true, 32));  // never as if even
}

TEST_P(FairLadder, AnArmyThatPlacedNothingIsNeverHandedOut) {
    Ladder ladder(GetParam());
    int idle = ladder.Join("idle"), next = ladder.Join("next");
    json start = ladder.Result(idle, "gameStart", {{"shouldReturnJson", true}});
    // With no units placed the battle is lost, and the loss moves the idle player's rating away
    // from 1500. The later check can therefore tell that player's log by its elo.
    BattleRecord nothing = records::Fought(records::Record(start, BattleType::MULTIPLAYER, {}), records::OpponentOf(start));
    ASSERT_EQ(nothing.result, "LOSE");
    ladder.Result(idle, "gameComplete", records::HonestReport(nothing));
    json met = ladder.Result(next, "gameStart", {{"shouldReturnJson", true}});
    EXPECT_NE(met["opponent_elo"], ladder.EloOf(idle));
    // Called for its check and not for its value: it records a failure when the army handed out
    // matches no built-in log.
    AuthoredRatingOf(met);  // a built-in log, not the empty army
}

// The battle committed at its start and reported later is answered as the same report fought
// inline is, whenever the player gave up.
TEST_P(FairLadder, ACommittedBattleIsAnsweredAsTheBattleFoughtInline) {
    Ladder ladder(GetParam());
    int p = ladder.Join("p");
    // The list grows during the first round, so the loop goes by index and reads the size again
    // each time; push_back could invalidate iterators. If the first battle ends at frame 200, the
    // rounds surrender at -1, 0, 100, 199, 200 and 201, six matches in all.
    std::vector<int64_t> surrenders = {-1, 0};
    for (size_t i = 0; i < surrenders.size(); ++i) {
        json start = ladder.Result(p, "gameStart", {{"shouldReturnJson", true}});
        auto opponent = records::OpponentOf(start);
        BattleRecord natural = records::Fought(records::Record(start, BattleType::MULTIPLAYER, FrontRows()), opponent);
        if (i == 0) {  // the frames around the natural end, once it is known
            for (int64_t s : {natural.frames / 2, natural.frames - 1, natural.frames, natural.frames + 1}) surrenders.push_back(s);
        }
        BattleRecord reported = natural;
        reported.surrenderFrame = surrenders[i];
        // The same deployment is fought again with the surrender in it, which gives the result to
        // expect. The commit carries the battle without a surrender, so the server learns of it
        // from the report and must still come to this result.
        BattleRecord inline_ = records::Fought(reported, opponent);
        EXPECT_EQ(ladder.Result(p, "gameCommit", Commit(natural)), (json{{"committed", true}}));
        json done = ladder.Result(p, "gameComplete", records::HonestReport(inline_));
        EXPECT_EQ(done["battle_result"], inline_.result) << "surrender at frame " << surrenders[i] << " of " << natural.frames;
    }
}

TEST_P(FairLadder, AReportThatDiffersFromItsCommitIsRefusedAndChangesNothing) {
    Ladder ladder(GetParam());
    int p = ladder.Join("p");
    json start = ladder.Result(p, "gameStart", {{"shouldReturnJson", true}});
    auto opponent = records::OpponentOf(start);
    BattleRecord committed = records::Fought(records::Record(start, BattleType::MULTIPLAYER, {Unit("CharacterHumanPeasant", 5, 8)}),
                                             opponent);
    ASSERT_EQ(committed.result, "LOSE");
    ASSERT_EQ(ladder.Fn(p, "gameCommit", Commit(committed)).status, 200);
    EXPECT_EQ(ladder.Fn(p, "gameCommit", Commit(committed)).status, 409);  // one commit a match

    BattleRecord other = records::Fought(records::Record(start, BattleType::MULTIPLAYER, FullBoard()), opponent);
    ASSERT_EQ(other.result, "WIN");
    // The smallest kind of deviation: the same unit on the same place, added one second later.
    // Result and frames stay those of the committed battle, so the deployment is all that sets
    // this report apart.
    BattleRecord moved = committed;
    moved.deploymentList[0].addTime += 1.0f;
    for (const BattleRecord& r : {other, moved}) {
        Answer refused = ladder.Fn(p, "gameComplete", records::HonestReport(r));
        EXPECT_EQ(refused.status, 400) << refused.body;
        // The message has to speak of the commit, so that a refusal for some other reason does not
        // pass for this one.
        EXPECT_NE(refused.body["message"].get<std::string>().find("committed"), std::string::npos) << refused.body;
    }
    EXPECT_EQ(ladder.EloOf(p), 1500);
    // The refused reports have used up neither the match nor its commit: the honest report of the
    // committed battle is still taken.
    json done = ladder.Result(p, "gameComplete", records::HonestReport(committed));
    EXPECT_EQ(done["battle_result"], "LOSE");
}

TEST_P(FairLadder, CommitsAreCheckedAsReportsAre) {
    Ladder ladder(GetParam());
    int p = ladder.Join("p");
    json start = ladder.Result(p, "gameStart", {{"shouldReturnJson", true}});
    BattleRecord r = records::Record(start, BattleType::MULTIPLAYER, {Unit("CharacterHumanPeasant", 5, 8)});
    struct Case {
        const char* what;
        std::function<void(BattleRecord&)> change;
        int status;
    };
    const Case cases[] = {
        {"a unit the player does not own", [](BattleRecord& b) { b.deploymentList.push_back(Unit("CharacterHumanKnight", 1, 1)); }, 400},
        {"another seed", [](BattleRecord& b) { b.seed ^= 1; }, 400},
        {"the bonus", [](BattleRecord& b) { b.bonusCost = BattleRules::kExtraCostBonus; }, 400},
        {"other rules", [](BattleRecord& b) { b.simVersion += "-old"; }, 409},
        {"a sandbox battle", [](BattleRecord& b) { b.battleType = BattleType::SANDBOX; }, 400},
    };
    // Each case starts from a fresh copy of the same record, so exactly one thing is wrong with
    // it. Other simulation rules answer 409, the remaining cases 400.
    for (const Case& c : cases) {
        BattleRecord changed = r;
        c.change(changed);
        EXPECT_EQ(ladder.Fn(p, "gameCommit", Commit(changed)).status, c.status) << c.what;
    }
    json valid = Commit(r);
    BattleRecord withResult = r;
    withResult.result = "WIN";
    // Built without the Commit helper, which would blank the result and turn this into a valid
    // commit.
    EXPECT_EQ(ladder.Fn(p, "gameCommit", {{"fightResultBattleRecord", withResult.ToCompressed()}}).status, 400);  // fought already
    // A match takes one commit, and a second answers 409. The 200 here thus also shows that none
    // of the refused commits was kept.
    EXPECT_EQ(ladder.Fn(p, "gameCommit", valid).status, 200);
}

// Over HTTP only: the store is set up by hand.
TEST(FairLadderStore, AnEmptyLogKeptBeforeIsNeverHandedOutAndLogsWithinReachComeFirst) {
    // The new player stands at 1500, so the logs lie 0, 10, 190 and 250 points away. Going by
    // rating alone would pick the empty log or the veteran's; the army's cost has to rule out the
    // veteran's, which leaves the peer at 1690.
    ServerHarness server;
    auto logOf = [](const std::string& unit, int level, int count) {
        MultiplayLogModel log;
        for (int i = 0; i < count; ++i) log.deploymentList.push_back(Unit(unit, i % 10, i / 10, level, 1.0f));
        return log.ToJson();
    };
    server.StoreOpponentLog(server.SignIn("empty"), R"({"deploymentList":[]})", 1500);
    server.StoreOpponentLog(server.SignIn("veteran"), logOf("CharacterHumanFootMan", 9, 100), 1510);  // 1000 cost of level 9
    server.StoreOpponentLog(server.SignIn("peer"), logOf("CharacterHumanFootMan", 1, 40), 1690);      // 400 cost of level 1
    server.StoreOpponentLog(server.SignIn("far"), logOf("CharacterHumanPeasant", 1, 10), 1750);       // outside the first reach
    std::string fresh = server.SignIn("fresh");
    json start = server.Fn(fresh, "gameStart", {{"shouldReturnJson", true}}).data()["functionResult"];
    EXPECT_EQ(start["opponent_elo"], 1690) << "the peer's army is within the new player's reach, the veteran's is not";

    // a veteran meets the closest log: every log is within a veteran's reach
    std::string strong = server.SignIn("strong");
    // A high unit tier, written straight into the account's read-only data, makes this player a
    // veteran. The log at 1510 is now within reach and, at 10 points away, closer than the peer's
    // at 190.
    server.storage->Write([&](StoreTransaction& tx) {
        tx.SetReadOnlyValue(server.AccountIdOf(strong), "tier_CharacterHumanFootMan", "12");
        return true;
    });
    start = server.Fn(strong, "gameStart", {{"shouldReturnJson", true}}).data()["functionResult"];
    EXPECT_EQ(start["opponent_elo"], 1510);

    // the empty log, kept by an earlier server, is costed and never handed out
    int64_t emptyId = 0;
    RatingRecord emptyRating;
    server.storage->Read([&](StoreTransaction& tx) {
        // Signing in with the device id of the first account returns its player id, through which
        // the stored rating record is found.
        emptyId = *tx.FindAccountByPlayerId(server.Call("SignInWithDeviceId", {{"deviceId", "empty"}}).data()["playerId"]);
        emptyRating = *tx.GetRating(emptyId);
    });
    EXPECT_FALSE(emptyRating.hasPlayLog);
    EXPECT_EQ(emptyRating.logCost, 0);
}

TEST(FairLadderStore, ALossOnAStageNotYetOpenPaysNothing) {
    ServerHarness server;
    std::string t = server.SignIn("p");
    BattleRecord lost = records::Record(server.Fn(t, "gameStart", {{"shouldReturnJson", false}}).data()["functionResult"],
                                        BattleType::CAMPAIGN, {Unit("CharacterHumanPeasant", 5, 8)}, 1, 1, 2);
    lost = records::Fought(lost);
    ASSERT_EQ(lost.result, "LOSE");
    // The lost battle is a valid report and is answered with 200; what the closed stage changes is
    // the pay, so both the reward and the balance are checked.
    Answer a = server.Fn(t, "gameComplete", records::HonestReport(lost));
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.data()["functionResult"]["reward_coin"], 0);
    EXPECT_EQ(server.Balances(t)["CO"], 1000);
}
