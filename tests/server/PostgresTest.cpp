// PostgreSQL only: several servers on one database, schema set-up by servers starting together,
// and a database that goes away and comes back. Run by ctest's PostgreSQL pass (TestStore.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <latch>
#include <thread>

#include "BattleRecords.h"
#include "ServerHarness.h"
#include "platform/Log.h"
#include "server/PostgresStorage.h"

using namespace harness;

namespace {

// Another server process on the harness's database: its own connections, service core (with its
// own in-process state) and HTTP front.
struct SecondServer {
    explicit SecondServer(ServerHarness& first, ServiceSettings settings = TestSettings()) {
        storage = first.store.Open();
        service = std::make_unique<GameService>(*storage, first.title, first.clock, settings);
        HttpFront::Options options;
        options.threads = 64;
        front = std::make_unique<HttpFront>(*service, options);
        std::string error;
        if (!front->Bind("127.0.0.1", 0, &error)) throw std::runtime_error(error);
        front->Start();
    }
    ~SecondServer() {
        DropThisThreadsClient();
        front->Stop();
    }
    Answer Call(const std::string& op, const json& body, const std::string& ticket = "") {
        return Post(front->Port(), "/v1/" + op, body.dump(), ticket);
    }
    Answer Fn(const std::string& ticket, const std::string& name, const json& args = json::object()) {
        return Call("CallServerFunction", {{"functionName", name}, {"functionParameter", args}}, ticket);
    }
    std::unique_ptr<Storage> storage;
    std::unique_ptr<GameService> service;
    std::unique_ptr<HttpFront> front;
};

// Runs call(i) for i < calls on threads released together; the statuses.
std::vector<int> Together(int calls, const std::function<int(int)>& call) {
    std::vector<int> statuses(size_t(calls), 0);
    std::latch start(calls);
    std::vector<std::thread> threads;
    for (int i = 0; i < calls; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            statuses[size_t(i)] = call(i);
        });
    for (auto& t : threads) t.join();
    return statuses;
}

int Count(const std::vector<int>& statuses, int status) { return int(std::count(statuses.begin(), statuses.end(), status)); }

}  // namespace

TEST(PostgresStore, ServersStartingTogetherCreateTheSchemaOnce) {
    TestDatabase database;
    std::vector<std::unique_ptr<PostgresStorage>> opened(8);
    std::vector<std::string> errors(8);
    std::latch start(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            opened[i] = PostgresStorage::Open(database.Url(), &errors[i], 2);
        });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < 8; ++i) ASSERT_TRUE(opened[i]) << errors[i];
    int64_t version = 0;
    ASSERT_TRUE(opened[3]->Read([&](StoreTransaction& tx) { version = tx.MetaInt("schema_version").value_or(0); }).ok);
    EXPECT_EQ(version, PostgresStorage::kSchemaVersion);
    // a later start finds the schema as it is
    std::string error;
    EXPECT_TRUE(PostgresStorage::Open(database.Url(), &error, 1)) << error;
}

TEST(PostgresStore, APasswordInTheUrlIsRefusedWithoutShowingIt) {
    for (const std::string url :
         {"postgresql://player:s3cret-word@127.0.0.1:1/db", "postgresql://player@127.0.0.1:1/db?password=s3cret-word"}) {
        std::string error;
        EXPECT_FALSE(PostgresStorage::Open(url, &error, 1)) << url;
        EXPECT_NE(error.find("PGPASSWORD"), std::string::npos) << error;
        EXPECT_EQ(error.find("s3cret-word"), std::string::npos) << error;
    }
}

// A client whose requests alternate between two servers sees one account: its session, its open
// match and its rate limit are the database's, not one process's.
TEST(Postgres, AnyServerAnswersAnyRequest) {
    ServerHarness a;
    SecondServer b(a);
    std::string ticket = a.SignIn("alternating");
    ASSERT_EQ(b.Call("ReadInventory", json::object(), ticket).status, 200) << "a session made on one server works on the other";
    ASSERT_EQ(b.Call("SetDisplayName", {{"displayName", "Walker#1234"}}, ticket).status, 200);

    // a battle started on one server is reported on the other, once
    Answer start = a.Fn(ticket, "gameStart", {{"shouldReturnJson", false}});
    ASSERT_EQ(start.status, 200) << start.body;
    json sandbox = {{"fightResultMode", 1},          {"fightCampaignType", -1},
                    {"fightCurrentCampaignIdx", -1}, {"fightResultProgressTutorial", 0},
                    {"fightResultProgressHuman", 0}, {"fightResultProgressMonster", 0},
                    {"fightResultDidWin", false},    {"fightResultEnemyElo", 0},
                    {"fightResultPlayLog", ""}};
    EXPECT_EQ(b.Fn(ticket, "gameComplete", sandbox).status, 200);
    EXPECT_EQ(a.Fn(ticket, "gameComplete", sandbox).status, 409) << "the match was closed by the other server";

    // logging out on one server ends the session on both
    ASSERT_EQ(a.Call("Logout", json::object(), ticket).status, 200);
    EXPECT_EQ(b.Call("ReadInventory", json::object(), ticket).status, 401);
}

TEST(Postgres, RateLimitsAreSharedByTheServers) {
    ServiceSettings limited = TestSettings();
    limited.sessionRatePerSecond = 0.01;  // no refill to speak of during the test
    limited.sessionBurst = 4;
    ServerHarness a(limited);
    SecondServer b(a, limited);
    std::string ticket = a.SignIn("limited");
    std::vector<int> statuses;
    for (int i = 0; i < 8; ++i)
        statuses.push_back(
            (i % 2 ? b.Call("ReadInventory", json::object(), ticket) : a.Call("ReadInventory", json::object(), ticket)).status);
    EXPECT_EQ(Count(statuses, 200), 4) << "one bucket of 4 over both servers, not 4 on each";
    EXPECT_EQ(Count(statuses, 429), 4);
}

// Concurrent level-ups, claims and reports of one account sent to two servers are paid exactly
// once, and the ledger adds up to every balance.
TEST(Postgres, TwoServersRacingOnOneAccountPayExactlyOnce) {
    ServerHarness a;
    SecondServer b(a);
    std::string t = a.SignIn("racer");
    auto either = [&](int i, const std::string& op, const json& body) { return i % 2 ? b.Call(op, body, t) : a.Call(op, body, t); };
    auto fn = [&](int i, const std::string& name, const json& args) {
        return either(i, "CallServerFunction", {{"functionName", name}, {"functionParameter", args}});
    };
    auto daily = Together(16, [&](int i) { return fn(i, "RequestDailyReward", {{"dailyCount", 0}}).status; });
    EXPECT_EQ(Count(daily, 200), 1);
    EXPECT_EQ(Count(daily, 409), 15);
    auto coupon = Together(16, [&](int i) { return either(i, "RedeemCouponCode", {{"couponCode", "BRELVAK-WELCOME"}}).status; });
    EXPECT_EQ(Count(coupon, 200), 1);
    EXPECT_EQ(Count(coupon, 409), 15);
    auto ads = Together(24, [&](int i) {
        return either(i, "BuyItem", {{"itemId", "free_coin_bundle"}, {"price", 1}, {"currency", "AD"}}).status;
    });
    EXPECT_EQ(Count(ads, 200), 5);
    EXPECT_EQ(Count(ads, 409), 19);
    // 3100 coins: tiers 2..7 cost 150+220+300+400+550+750 = 2370, tier 8 (1000) is too dear
    std::atomic<int> upgraded{0};
    auto upgrades = Together(16, [&](int i) {
        Answer r = fn(i, "upgradeUnit", {{"targetUnit", "CharacterOrcPeon"}, {"isFree", false}});
        if (r.status == 200 && r.data()["functionResult"]["result"] == true) ++upgraded;
        return r.status;
    });
    EXPECT_EQ(Count(upgrades, 200), 16);
    EXPECT_EQ(upgraded.load(), 6);
    EXPECT_EQ(a.Balances(t)["CO"], 1000 + 100 + 1000 + 5 * 200 - 2370);
    EXPECT_EQ(a.ReadOnly(t)["tier_CharacterOrcPeon"], "7");

    // one multiplayer win reported on both servers at once is rated and paid once
    a.StoreOpponentLog(a.SignIn("sparring"), kWeakLog);
    Answer start = a.Fn(t, "gameStart", {{"shouldReturnJson", true}});
    ASSERT_EQ(start.status, 200);
    const json& r = start.data()["functionResult"];
    BattleRecord won = records::Fought(records::Record(r, BattleType::MULTIPLAYER, {records::Unit("CharacterOrcPeon", 4, 8, 7)}),
                                       records::OpponentOf(r));
    ASSERT_EQ(won.result, "WIN");
    json report = records::HonestReport(won);
    auto complete = Together(8, [&](int i) { return fn(i, "gameComplete", report).status; });
    EXPECT_EQ(Count(complete, 200), 1);
    EXPECT_EQ(Count(complete, 409), 7);
    EXPECT_EQ(a.Fn(t, "rankOfPlayer").data()["functionResult"]["elo"], 1516);

    std::map<std::string, int64_t> sums;
    for (const LedgerEntry& e : a.Ledger(t)) {
        sums[e.currency] += e.delta;
        EXPECT_EQ(e.balanceAfter, sums[e.currency]) << e.currency << " " << e.reason;
    }
    json balances = a.Balances(t);
    for (const auto& [code, sum] : sums) EXPECT_EQ(balances[code].get<int64_t>(), sum) << code;
}

// A PostgreSQL server of this test's own (the shared one stays up for the other tests): stopped
// while a server uses it, then started again.
TEST(Postgres, AStoppedDatabaseGives503AndTheServerRecoversByItself) {
    TempFolder dir;
    const std::string pg = std::string(BRELVAK_TEST_DIR) + "/../../scripts/pg-local.sh";
    const std::string folder = dir.File("pg");
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
    auto sh = [&](const std::string& command) { return std::system((pg + " " + command + " >/dev/null 2>&1").c_str()); };
    ASSERT_EQ(sh("init '" + folder + "' socket"), 0);
    ASSERT_EQ(sh("start '" + folder + "'"), 0);
    struct Stop {
        std::function<void()> f;
        ~Stop() { f(); }
    } stopAtEnd{[&] { sh("stop '" + folder + "'"); }};
    const std::string url = "postgresql://brelvak@/postgres?host=" + folder + "&port=5432";

    TitleConfig title = *TitleConfig::Load(FixtureTitle(), nullptr);
    ManualClock clock(kWednesdayNoon);
    std::string error;
    auto storage = PostgresStorage::Open(url, &error, 4);
    ASSERT_TRUE(storage) << error;
    GameService service(*storage, title, clock, TestSettings());
    auto call = [&](const std::string& op, const json& body, const std::string& ticket = "") {
        ServiceResponse r = service.Handle({op, body.dump(), ticket, "test"});
        return Answer{r.status, json::parse(r.body, nullptr, false)};
    };
    Answer signIn = call("SignInWithDeviceId", {{"deviceId", "d"}, {"createAccount", true}});
    ASSERT_EQ(signIn.status, 200);
    std::string ticket = signIn.data()["sessionTicket"];

    Log::Clear();
    ASSERT_EQ(sh("stop '" + folder + "'"), 0);
    for (int i = 0; i < 3; ++i) {
        auto begun = std::chrono::steady_clock::now();
        Answer refused = call("ReadInventory", json::object(), ticket);
        EXPECT_EQ(refused.status, 503) << refused.body;
        EXPECT_EQ(refused.body["error"], "storage_unavailable");
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10)) << "no hang while the database is away";
        EXPECT_EQ(call("SignInWithDeviceId", {{"deviceId", "new"}, {"createAccount", true}}).status, 503);
    }
    EXPECT_FALSE(service.Health().ok);
    int unreachableLines = 0;
    for (const Log::Line& line : Log::Lines()) unreachableLines += line.text.find("does not answer") != std::string::npos;
    EXPECT_EQ(unreachableLines, 1) << "logged once while it lasts";

    ASSERT_EQ(sh("start '" + folder + "'"), 0);
    Answer back = call("ReadInventory", json::object(), ticket);
    for (int i = 0; i < 20 && back.status != 200; ++i) {  // the first tries may still meet the pause after a failed connect
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        back = call("ReadInventory", json::object(), ticket);
    }
    EXPECT_EQ(back.status, 200) << back.body;
    EXPECT_TRUE(service.Health().ok);
    EXPECT_EQ(call("SignInWithDeviceId", {{"deviceId", "new"}, {"createAccount", true}}).status, 200);
}
