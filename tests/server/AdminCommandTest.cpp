// brelvak-server admin against the store of a running server: every change reaches the players
// over HTTP, refusals change nothing, and the exit status and standard error say what happened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <cstdlib>

#include "ServerHarness.h"
#include "platform/Resources.h"

using namespace harness;

namespace {

// What one run of the command left behind. A status of -1 means that the process did not exit
// normally.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the real brelvak-server program as a process of its own on the store the harness's server
// has open. Output goes to two fixed files in the harness's folder that the next run overwrites,
// so runs on one harness must not overlap.
class Admin {
public:
    explicit Admin(ServerHarness& server) : server_(server), db_(server.store.url) {}

    // Runs `brelvak-server admin SUBCOMMAND --db URL args...`.
    Outcome Run(const std::vector<std::string>& args, bool withDb = true) {
        std::string command = "'" + std::string(BRELVAK_BUILD_DIR) + "/brelvak-server' admin";
        std::vector<std::string> all = args;
        // Puts --db after the words of the subcommand: {"grant", "--player", ...} becomes grant
        // --db URL --player ..., and for "coupon add" it goes in at index 2. The min covers an
        // empty list, where Depth gives 1 but the only valid place is 0.
        if (withDb) all.insert(all.begin() + std::min<size_t>(all.size(), Depth(args)), {"--db", db_});
        // Single quotes keep each argument one shell word, so an argument must not itself contain
        // a single quote.
        for (const std::string& a : all) command += " '" + a + "'";
        std::string out = server_.dir.File("admin.out"), err = server_.dir.File("admin.err");
        int raw = std::system((command + " > '" + out + "' 2> '" + err + "'").c_str());
        // std::system returns a wait status, not the exit code, so it has to be unpacked before it
        // can be compared with 0, 1 or 2.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFileText(out).value_or(""), ReadFileText(err).value_or("")};
    }

private:
    // Words naming the subcommand ("coupon add" has two), before which --db goes after them.
    static size_t Depth(const std::vector<std::string>& args) { return !args.empty() && args[0] == "coupon" ? 2 : 1; }

    ServerHarness& server_;
    std::string db_;
};

}  // namespace

// Grants and takes on a live account, then tries commands that must be refused, and reads the
// balances through the server each time.
TEST(AdminCommand, GrantAndTakeChangeTheBalanceWithALedgerReason) {
    ServerHarness server;
    std::string playerId;
    std::string ticket = server.SignIn("device-1", &playerId);
    Admin admin(server);
    Outcome granted = admin.Run({"grant", "--player", playerId, "--currency", "CO", "--amount", "250", "--reason", "support-ticket-42"});
    ASSERT_EQ(granted.status, 0) << granted.err;
    EXPECT_EQ(server.Balances(ticket)["CO"], 1250);
    // Taking all 5 AD is allowed: a balance may reach exactly zero, but not go below it.
    Outcome taken = admin.Run({"take", "--player", playerId, "--currency", "AD", "--amount", "5", "--reason", "refund"});
    ASSERT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(server.Balances(ticket)["AD"], 0);
    auto ledger = server.Ledger(ticket);
    ASSERT_GE(ledger.size(), 2u);
    // The ledger runs from oldest to newest, so the grant is next to last and the take is last.
    // The reason given is stored behind "admin:", and a take has a negative delta.
    EXPECT_EQ(ledger[ledger.size() - 2].reason, "admin:support-ticket-42");
    EXPECT_EQ(ledger.back().reason, "admin:refund");
    EXPECT_EQ(ledger.back().delta, -5);

    // refused: nothing changes, one line on standard error
    struct Case {
        // Status 1 is for a well-formed command that cannot be carried out on this store, 2 for a
        // command line that is itself wrong, such as a missing reason or an amount of 0.
        const char* what;
        std::vector<std::string> args;
        int status;
    } refusals[] = {
        {"below zero", {"take", "--player", playerId, "--currency", "CO", "--amount", "999999", "--reason", "x"}, 1},
        {"unknown player", {"grant", "--player", "NOBODY", "--currency", "CO", "--amount", "1", "--reason", "x"}, 1},
        {"unknown currency", {"grant", "--player", playerId, "--currency", "XX", "--amount", "1", "--reason", "x"}, 1},
        {"no reason", {"grant", "--player", playerId, "--currency", "CO", "--amount", "1"}, 2},
        {"zero amount", {"grant", "--player", playerId, "--currency", "CO", "--amount", "0", "--reason", "x"}, 2},
        {"no subcommand", {}, 2},
        {"unknown subcommand", {"explode"}, 2},
    };
    for (const Case& c : refusals) {
        Outcome o = admin.Run(c.args);
        EXPECT_EQ(o.status, c.status) << c.what << ": " << o.err;
        EXPECT_FALSE(o.err.empty()) << c.what;
        // The limit of one line on standard error is checked for status 1 only; a wrong command
        // line may print more.
        if (c.status == 1) {
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.what << ": " << o.err;
        }
    }
    EXPECT_EQ(server.Balances(ticket), (json{{"CO", 1250}, {"AD", 0}, {"DR", 1}}));
    // Passes its own --db, so Run must not add the harness's one.
    Outcome noDb = admin.Run({"show", "--player", playerId, "--db", server.dir.File("missing.db")}, false);
    EXPECT_EQ(noDb.status, 1) << noDb.err;
    EXPECT_FALSE(std::filesystem::exists(server.dir.File("missing.db"))) << "a missing database is not created";
}

// Bans one of two players and checks that the other is untouched, then ends the other's session
// and checks the reverse.
TEST(AdminCommand, BanEndsSessionsAndRefusesSignInUntilUnban) {
    ServerHarness server;
    std::string playerId, otherId;
    std::string ticket = server.SignIn("device-1", &playerId);
    std::string other = server.SignIn("device-2", &otherId);
    Admin admin(server);
    ASSERT_EQ(admin.Run({"ban", "--player", playerId}).status, 0);
    EXPECT_EQ(server.Call("ReadInventory", json::object(), ticket).status, 401);
    // Even with createAccount true, a banned device gets a 403 and no fresh account.
    Answer refused = server.Call("SignInWithDeviceId", {{"deviceId", "device-1"}, {"createAccount", true}});
    EXPECT_EQ(refused.status, 403) << refused.body;
    EXPECT_EQ(server.Call("ReadInventory", json::object(), other).status, 200) << "another player is not affected";
    ASSERT_EQ(admin.Run({"unban", "--player", playerId}).status, 0);
    std::string again = server.SignIn("device-1");
    EXPECT_EQ(server.Call("ReadInventory", json::object(), again).status, 200);

    Outcome ended = admin.Run({"end-sessions", "--player", otherId});
    ASSERT_EQ(ended.status, 0) << ended.err;
    // The other player signed in once, hence exactly one session.
    EXPECT_NE(ended.out.find("1 sessions ended"), std::string::npos) << ended.out;
    EXPECT_EQ(server.Call("ReadInventory", json::object(), other).status, 401);
    // The first player's new session must survive, since end-sessions was given the other player's
    // id.
    EXPECT_EQ(server.Call("ReadInventory", json::object(), again).status, 200);
    EXPECT_EQ(admin.Run({"ban", "--player", "NOBODY"}).status, 1);
}

TEST(AdminCommand, CouponsAddedHonourExpiryAndCapAndRetiredOnesAreRefused) {
    ServerHarness server;
    Admin admin(server);
    // The expiry is a point in time in seconds, not a duration.
    std::string expires = std::to_string(server.clock.Now() + 3600);
    // Repeated --grant options add up to one coupon that pays both currencies; --cap limits
    // redemptions over all players together.
    ASSERT_EQ(admin.Run({"coupon", "add", "--code", "WINTER-GIFT-2024", "--grant", "CO=300", "--grant", "AD=2", "--cap", "2"}).status, 0);
    ASSERT_EQ(admin.Run({"coupon", "add", "--code", "SHORT-LIVED-CODE", "--grant", "CO=1", "--expires", expires}).status, 0);
    EXPECT_EQ(admin.Run({"coupon", "add", "--code", "WINTER-GIFT-2024", "--grant", "CO=1"}).status, 1) << "codes are unique";
    EXPECT_EQ(admin.Run({"coupon", "add", "--code", "BAD-GRANT-CODE-1", "--grant", "CO"}).status, 1);
    std::vector<std::string> tickets;
    // Three players for a cap of 2: two can redeem, and the third must find the coupon used up.
    for (int i = 0; i < 3; ++i) tickets.push_back(server.SignIn("device-" + std::to_string(i)));
    auto redeem = [&](const std::string& ticket, const std::string& code) {
        return server.Call("RedeemCouponCode", {{"couponCode", code}}, ticket);
    };
    Answer first = redeem(tickets[0], "WINTER-GIFT-2024");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.data()["grants"], (json{{"AD", 2}, {"CO", 300}}));
    EXPECT_EQ(server.Balances(tickets[0])["CO"], 1300);
    // The refused second try must not count towards the cap, or the next player would be turned
    // away with only one coupon paid out.
    EXPECT_EQ(redeem(tickets[0], "WINTER-GIFT-2024").status, 409) << "once per player";
    EXPECT_EQ(redeem(tickets[1], "WINTER-GIFT-2024").status, 200);
    Answer capped = redeem(tickets[2], "WINTER-GIFT-2024");
    EXPECT_EQ(capped.status, 409) << capped.body;
    EXPECT_EQ(capped.body["error"], "coupon_used_up");
    // A refused redemption pays nothing, so the starting 1000 CO are unchanged.
    EXPECT_EQ(server.Balances(tickets[2])["CO"], 1000);

    EXPECT_EQ(redeem(tickets[0], "SHORT-LIVED-CODE").status, 200);
    // Lands exactly on the expiry time, so the coupon must already be expired at that second. The
    // player who tries it has not redeemed it before, which rules out the once-per-player refusal.
    server.clock.Advance(3600);
    Answer expired = redeem(tickets[1], "SHORT-LIVED-CODE");
    EXPECT_EQ(expired.status, 409);
    EXPECT_EQ(expired.body["error"], "coupon_expired");

    // retiring works for an added coupon and for one of the title's own
    ASSERT_EQ(admin.Run({"coupon", "retire", "--code", "BRELVAK-WELCOME"}).status, 0);
    // A retired code answers 400, unlike the 409 of one that is used up or expired.
    EXPECT_EQ(redeem(tickets[2], "BRELVAK-WELCOME").status, 400);
    EXPECT_EQ(redeem(tickets[2], "BRELVAK-ADPACK-01").status, 200) << "other title coupons stay";
    // A new player, so an earlier redemption cannot be the cause. The cap is already reached as
    // well, and the 400 shows that being retired takes precedence over being used up.
    std::string fresh = server.SignIn("device-fresh");
    ASSERT_EQ(admin.Run({"coupon", "retire", "--code", "WINTER-GIFT-2024"}).status, 0);
    EXPECT_EQ(redeem(fresh, "WINTER-GIFT-2024").status, 400);
}

// Checks the printed JSON field by field, then searches the raw text for the device id and the
// ticket, so a leak under an unexpected field would be found too.
TEST(AdminCommand, ShowPrintsThePlayerWithoutCredentials) {
    ServerHarness server;
    std::string playerId;
    std::string ticket = server.SignIn("secret-device-9", &playerId);
    ASSERT_EQ(server.Call("SetDisplayName", {{"displayName", "Shown#1234"}}, ticket).status, 200);
    Admin admin(server);
    Outcome shown = admin.Run({"show", "--player", playerId});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Parsing without exceptions gives a value that is not an object on bad output, so the
    // assertion below can print that output.
    json player = json::parse(shown.out, nullptr, false);
    ASSERT_TRUE(player.is_object()) << shown.out;
    EXPECT_EQ(player["playerId"], playerId);
    EXPECT_EQ(player["displayName"], "Shown#1234");
    EXPECT_EQ(player["banned"], false);
    // Logins are listed by kind, without the id used to sign in.
    EXPECT_EQ(player["logins"], json::array({"device"}));
    EXPECT_EQ(player["balances"], (json{{"AD", 5}, {"CO", 1000}, {"DR", 1}}));
    EXPECT_EQ(shown.out.find("secret-device-9"), std::string::npos);
    EXPECT_EQ(shown.out.find(ticket), std::string::npos);
    EXPECT_EQ(admin.Run({"show", "--player", "NOBODY"}).status, 1);
}

// The copy is taken while the server keeps writing, and opens as a complete store.
TEST(AdminCommand, BackupCopiesTheStoreOnline) {
    ServerHarness server;
    std::string playerId;
    std::string ticket = server.SignIn("device-1", &playerId);
    // Shared with the writer thread, which loops until it is set; the keys it writes repeat after
    // 50, so the player's data stays small however long the backup takes.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) server.Call("WritePlayerData", {{"data", {{"k" + std::to_string(i % 50), "v"}}}}, ticket);
        DropThisThreadsClient();
    });
    Admin admin(server);
    std::string copy = server.dir.File("copy.db");
    Outcome backup = admin.Run({"backup", copy});
    // The writer is stopped and joined before the first assertion: a failing ASSERT returns from
    // the test, and destroying a thread that is still joinable would end the whole program.
    stop = true;
    writer.join();
    ASSERT_EQ(backup.status, 0) << backup.err;
    EXPECT_EQ(admin.Run({"backup", copy}).status, 1) << "an existing file is not overwritten";
    std::string error;
    // The copy is opened with the storage class itself, and the account made before the backup
    // must be in it.
    auto restored = SqliteStorage::Open(copy, &error);
    ASSERT_TRUE(restored) << error;
    std::optional<int64_t> found;
    restored->Read([&](StoreTransaction& tx) { found = tx.FindAccountByPlayerId(playerId); });
    EXPECT_TRUE(found.has_value());
}

// The copy holds every player's data, as the live database does: it is the owner's only from the
// moment it exists, whatever umask the operator runs with, and no side file of it is left behind.
TEST(AdminCommand, BackupIsTheOwnersOnlyUnderAnyUmask) {
    ServerHarness server;
    server.SignIn("device-1");
    Admin admin(server);
    // Puts the test process's umask back even when an assertion leaves the test early. The mask
    // can only be read by setting another, hence the 022 here.
    struct UmaskKept {
        mode_t before = umask(022);
        ~UmaskKept() { umask(before); }
    } kept;
    // The command inherits the mask. Under these three, a file created with mode 0666 would end up
    // as 0644, 0664 and 0666, so 0600 cannot come from the mask.
    for (mode_t mask : {022, 002, 0}) {
        umask(mask);
        // Each mask gets its own file name, copy-022 to copy-000, because backup refuses to
        // overwrite a file.
        std::string name = fmt::format("copy-{:03o}", mask);
        Outcome backup = admin.Run({"backup", server.dir.File(name + ".db")});
        ASSERT_EQ(backup.status, 0) << backup.err;
        struct stat st {};
        ASSERT_EQ(stat(server.dir.File(name + ".db").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "umask " << std::oct << mask;
        for (const auto& entry : std::filesystem::directory_iterator(server.dir.Path())) {
            std::string file = entry.path().filename().string();
            // Matches names that begin with the copy's name, which also catches side files that
            // SQLite names by adding to the database's name, such as copy-022.db-journal.
            if (file.rfind(name, 0) == 0) {
                EXPECT_EQ(file, name + ".db") << "a side file of the copy was left";
            }
        }
    }
}
