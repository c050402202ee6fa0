// A database made by an earlier server opens with its data kept and the columns added since.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "BattleRecords.h"
#include "ServerHarness.h"

using namespace harness;

namespace {

// Runs raw SQL over a connection of its own, past the store's code, so a test can take a current
// file back to an older shape. sqlite3_exec runs the statements separated by semicolons in order
// and stops at the first that fails. A failed ASSERT here returns from this helper only; the
// calling test goes on.
void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // The message comes from SQLite's allocator, so it goes back through sqlite3_free, which
    // accepts the null left when there was no error.
    sqlite3_free(message);
    sqlite3_close(db);
}

}  // namespace

TEST(StorageMigration, AMatchOpenedBeforeSeedsWereHandedOutReadsWithoutThem) {
    TempFolder dir;
    std::string path = dir.File("server.db");
    std::string error;
    int64_t account = 0;
    {
        // The store lives only in this inner block, so it is gone before Exec alters the same file
        // from outside.
        auto storage = SqliteStorage::Open(path, &error);
        ASSERT_TRUE(storage) << error;
        storage->Write([&](StoreTransaction& tx) {
            account = tx.CreateAccount("OLD-PLAYER", kWednesdayNoon);
            MatchRecord match;
            match.accountId = account;
            match.multiplayer = true;
            match.opponentElo = 1500;
            match.openedAt = kWednesdayNoon;
            tx.OpenMatch(match);
            return true;
        });
    }
    // what a database of schema version 1 looked like: the matches without what gameStart handed out
    Exec(path,
         "ALTER TABLE matches DROP COLUMN battle_seed; ALTER TABLE matches DROP COLUMN battle_map; "
         "ALTER TABLE matches DROP COLUMN handed_out_log; UPDATE meta SET value = 1 WHERE key = 'schema_version';");

    // Opening the file again is the step under test: it finds version 1 and three columns missing,
    // and has to add them without losing the match.
    auto storage = SqliteStorage::Open(path, &error);
    ASSERT_TRUE(storage) << error;
    std::optional<MatchRecord> open;
    std::optional<int64_t> version;
    storage->Read([&](StoreTransaction& tx) {
        open = tx.OpenMatchOf(account, true);
        version = tx.MetaInt("schema_version");
    });
    EXPECT_EQ(version, SqliteStorage::kSchemaVersion);
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->multiplayer);
    // The values a row reads with when it predates the columns: -1 stands for no seed, which the
    // next test relies on too.
    EXPECT_EQ(open->battleSeed, -1);
    EXPECT_EQ(open->battleMap, 0);
    EXPECT_EQ(open->handedOutLog, "");
    // a new match keeps what was handed out
    storage->Write([&](StoreTransaction& tx) {
        // Starting from the migrated match keeps its account and kind, so this opens a multiplayer
        // match where one is already open, and the read below must give the new one.
        MatchRecord match = *open;
        match.battleSeed = 12345;
        match.battleMap = 3;
        match.handedOutLog = "handed-out";
        tx.OpenMatch(match);
        return true;
    });
    storage->Read([&](StoreTransaction& tx) { open = tx.OpenMatchOf(account, true); });
    ASSERT_TRUE(open);
    EXPECT_EQ(open->battleSeed, 12345);
    EXPECT_EQ(open->battleMap, 3);
    EXPECT_EQ(open->handedOutLog, "handed-out");
    EXPECT_EQ(open->committedRecord, "");
    EXPECT_EQ(open->settledFrames, -1);
    // the migrated store keeps one open match per kind: a campaign start leaves the multiplayer match open
    storage->Write([&](StoreTransaction& tx) {
        // The multiplayer flag is not set here, and the match is looked up below as the campaign
        // one.
        MatchRecord campaign;
        campaign.accountId = account;
        campaign.openedAt = kWednesdayNoon;
        tx.OpenMatch(campaign);
        return true;
    });
    std::optional<MatchRecord> campaign;
    storage->Read([&](StoreTransaction& tx) {
        open = tx.OpenMatchOf(account, true);
        campaign = tx.OpenMatchOf(account, false);
    });
    ASSERT_TRUE(open);
    EXPECT_EQ(open->battleSeed, 12345);
    ASSERT_TRUE(campaign);
    EXPECT_FALSE(campaign->multiplayer);
}

TEST(StorageMigration, AReportOfAMatchWithoutASeedIsRefusedUntilTheBattleIsStartedAgain) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    Answer start = server.Fn(t, "gameStart", {{"shouldReturnJson", false}});
    ASSERT_EQ(start.status, 200);
    json r = start.data()["functionResult"];
    int64_t id = server.AccountIdOf(t);
    server.storage->Write([&](StoreTransaction& tx) {
        // The gameStart above opened this campaign match, so the optional holds a value.
        MatchRecord old = *tx.OpenMatchOf(id, false);
        old.battleSeed = -1;  // as a match opened by an earlier server reads
        old.battleMap = 0;
        tx.OpenMatch(old);
        return true;
    });
    // The report is built from the answer gameStart gave before the stored seed was taken away, so
    // only the stored match differs from a normal game.
    BattleRecord lost = records::Record(r, BattleType::CAMPAIGN, {}, 1, 0);
    lost.result = "LOSE";
    Answer refused = server.Fn(t, "gameComplete", records::Report(lost, false));
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.body["message"].get<std::string>().find("start the battle again"), std::string::npos) << refused.body;
}

// Sessions opened before the store kept their order count as older than every session opened
// since (among themselves the one expiring first is the older), also when a shorter session
// length makes the later ones expire first.
TEST(StorageMigration, SessionsOfAnEarlierServerAreTheFirstACappedSignInEnds) {
    TempFolder dir;
    std::string path = dir.File("server.db");
    std::string error;
    int64_t account = 0;
    {
        auto storage = SqliteStorage::Open(path, &error);
        ASSERT_TRUE(storage) << error;
        storage->Write([&](StoreTransaction& tx) {
            account = tx.CreateAccount("OLD-PLAYER", kWednesdayNoon);
            // Inserted second but expiring first: ordering by expiry makes this one the older,
            // ordering by insertion would pick the other.
            tx.InsertSession("old-later", account, kWednesdayNoon + 2000);
            tx.InsertSession("old-sooner", account, kWednesdayNoon + 1000);
            return true;
        });
    }
    // Only the column goes; unlike in the first test, the stored schema_version is left as it is.
    Exec(path, "ALTER TABLE sessions DROP COLUMN created_seq;");

    auto storage = SqliteStorage::Open(path, &error);
    ASSERT_TRUE(storage) << error;
    // Two old sessions and three new ones make five, one above the cap. The counts after each
    // insert are 3, 4 and 5, so only the last trim has a session to end.
    const int64_t keep = 4;
    storage->Write([&](StoreTransaction& tx) {
        for (int i = 1; i < keep; ++i) {
            std::string ticket = "new-" + std::to_string(i);
            // Expires before both old sessions (500 against 1000 and 2000), so trimming by expiry
            // alone would end a new session instead of an old one.
            tx.InsertSession(ticket, account, kWednesdayNoon + 500);
            tx.TrimSessionsOf(account, ticket, keep);
        }
        return true;
    });
    std::map<std::string, bool> live;
    storage->Read([&](StoreTransaction& tx) {
        // Looked up at a time before the earliest expiry, so a session that is not found was
        // trimmed, not expired.
        for (const char* ticket : {"old-later", "old-sooner", "new-1", "new-2", "new-3"})
            live[ticket] = tx.FindSession(ticket, kWednesdayNoon).has_value();
    });
    EXPECT_EQ(live,
              (std::map<std::string, bool>{{"old-later", true}, {"old-sooner", false}, {"new-1", true}, {"new-2", true}, {"new-3", true}}));
}
