#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "TempFolder.h"
#include "platform/LocalDataFile.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace {
// The first `bytes` of `from`, written to `to`.
void CopyCutShort(const std::string& from, const std::string& to, size_t bytes) {
    std::string text = ReadFileText(from).value_or("");
    ASSERT_GT(text.size(), bytes);
    ASSERT_TRUE(WriteFileText(to, text.substr(0, bytes)));
}

// The framework builds a new fixture for each test, so no test sees the file of another.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (folder / "preferences.db").string();
        Log::SetSink({});
    }
    // Must stay above folder: members are initialised in the order of declaration, and folder
    // reads temp.Path().
    TempFolder temp{"brelvak-prefs"};
    fs::path folder = temp.Path();
    std::string path;
};
}  // namespace

TEST_F(PreferenceStoreTest, IntsAndTextsByKeyWithDefaults) {
    auto store = PreferenceStore::Open(path);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_FALSE(store->HasKey("option_is_bgm_on"));
    EXPECT_EQ(store->GetInt("option_is_bgm_on", 7), 7);
    EXPECT_EQ(store->GetString("option_language_type", "none"), "none");

    store->SetInt("option_is_bgm_on", 0);
    store->SetString("option_language_type", "zh_chs");
    store->SetString("nickname", "이름 名字");
    EXPECT_TRUE(store->HasKey("option_is_bgm_on"));
    EXPECT_EQ(store->GetInt("option_is_bgm_on", 7), 0);
    EXPECT_EQ(store->GetString("option_language_type"), "zh_chs");
    EXPECT_EQ(store->GetString("nickname"), "이름 名字");
    // A key holds one value of one kind: reading the other kind gives the default.
    EXPECT_EQ(store->GetString("option_is_bgm_on", "d"), "d");
    EXPECT_EQ(store->GetInt("option_language_type", -1), -1);
    // Writing the other kind replaces the old value, so the text is gone afterwards.
    store->SetInt("option_language_type", 3);
    EXPECT_EQ(store->GetString("option_language_type", "gone"), "gone");
    EXPECT_EQ(store->GetInt("option_language_type"), 3);

    store->DeleteKey("option_is_bgm_on");
    EXPECT_FALSE(store->HasKey("option_is_bgm_on"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("nickname"));
}

TEST_F(PreferenceStoreTest, KeysWithQuotesAreStoredAsData) {
    auto store = PreferenceStore::Open(path);
    // Pasted into an SQL statement, this key would end it and drop the table. The second key below
    // shows that the table still works.
    const std::string key = "x'); DROP TABLE preferences; --";
    store->SetInt(key, 5);
    store->SetInt("other", 1);
    EXPECT_EQ(store->GetInt(key), 5);
    EXPECT_EQ(store->GetInt("other"), 1);
}

TEST_F(PreferenceStoreTest, EverySetIsCommittedAndSurvivesReopening) {
    auto writer = PreferenceStore::Open(path);
    writer->SetInt("stat_play_count", 3);
    // Another connection sees the value as soon as SetInt returns.
    auto reader = PreferenceStore::Open(path);
    EXPECT_EQ(reader->GetInt("stat_play_count"), 3);
    writer->SetInt("stat_play_count", 4);
    EXPECT_EQ(reader->GetInt("stat_play_count"), 4);
    // Both handles are given up first, so the last read goes through a newly opened store.
    writer.reset();
    reader.reset();
    EXPECT_EQ(PreferenceStore::Open(path)->GetInt("stat_play_count"), 4);
}

TEST_F(PreferenceStoreTest, KilledWriterLeavesAConsistentStore) {
    // The store is a temporary that is gone before fork(): an SQLite connection must not be
    // carried into a child process.
    PreferenceStore::Open(path)->SetString("option_language_type", "ko");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = PreferenceStore::Open(path);
        // The child never leaves this loop, so it can't return into the test framework and run the
        // remaining tests a second time.
        for (int i = 1;; ++i) {
            store->SetInt("counter", i);
            store->SetString("mirror", std::to_string(i));
        }
    }
    // Let it write for a while, then kill it in the middle of whatever it does.
    for (int waited = 0; waited < 200; ++waited) {
        ::usleep(5000);
        // Polls every 5 ms, 200 times at most, and stops early once the child has written enough.
        if (PreferenceStore::Open(path)->GetInt("counter") > 50) break;
    }
    ::kill(child, SIGKILL);
    // Waiting reaps the child and makes sure that it has ended before the file is examined.
    int status = 0;
    ::waitpid(child, &status, 0);

    auto store = PreferenceStore::Open(path);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_FALSE(fs::exists(path + ".broken"));
    EXPECT_EQ(store->GetString("option_language_type"), "ko");
    int counter = store->GetInt("counter");
    // The default covers a kill between the very first counter and its mirror, where std::stoi
    // would throw on an empty text.
    int mirror = std::stoi(store->GetString("mirror", "0"));
    EXPECT_GT(counter, 0);
    // Each set is its own transaction: the mirror is the counter or one behind it.
    EXPECT_TRUE(mirror == counter || mirror == counter - 1) << counter << " " << mirror;
    store->SetInt("after", 1);
    EXPECT_EQ(store->GetInt("after"), 1);
}

// A file the store did not write (garbage, a store cut short, an empty file) is kept aside beside
// it under a time-stamped name, once, and a fresh store takes its place.
TEST_F(PreferenceStoreTest, DamagedFileIsKeptAsideAndAFreshStoreMade) {
    struct Case {
        const char* name;
        std::function<void(const std::string& real)> damage;  // real: a sound store's file, closed
    };
    const Case cases[] = {
        {"garbage", [&](const std::string&) { ASSERT_TRUE(WriteFileText(path, std::string(4096, 'x'))); }},
        {"cut to half", [&](const std::string& real) { CopyCutShort(real, path, fs::file_size(real) / 2); }},
        {"cut to its header", [&](const std::string& real) { CopyCutShort(real, path, 100); }},
        {"empty", [&](const std::string&) { ASSERT_TRUE(WriteFileText(path, "")); }},
    };
    const std::string real = (folder / "real.db").string();
    {
        auto store = PreferenceStore::Open(real);
        for (int i = 0; i < 200; ++i) store->SetString("key_" + std::to_string(i), std::string(200, char('a' + i % 26)));
    }
    LocalDataFile::TakeKeptAside();
    for (const Case& c : cases) {
        c.damage(real);
        ASSERT_TRUE(WriteFileText(path + "-wal", "")) << c.name;  // an old run's journal goes aside with it
        auto store = PreferenceStore::Open(path);
        EXPECT_TRUE(store->IsPersistent()) << c.name;
        EXPECT_FALSE(store->HasKey("key_1")) << c.name;
        const std::vector<std::string> kept = LocalDataFile::TakeKeptAside();
        ASSERT_EQ(kept.size(), 1u) << c.name;
        const fs::path aside(kept[0]);
        EXPECT_EQ(aside.parent_path(), folder) << kept[0];
        EXPECT_TRUE(std::regex_match(aside.filename().string(), std::regex(R"(preferences\.db\.broken-20[0-9]{6}T[0-9]{6}Z(-[0-9]+)?)")))
            << kept[0];
        EXPECT_TRUE(fs::exists(kept[0])) << c.name;
        EXPECT_TRUE(fs::exists(kept[0] + "-wal")) << c.name;
        store->SetInt("LOG_IN", 1);
        store.reset();
        EXPECT_EQ(PreferenceStore::Open(path)->GetInt("LOG_IN"), 1) << c.name;
        EXPECT_TRUE(LocalDataFile::TakeKeptAside().empty()) << c.name;  // the fresh store is its own
        fs::remove(path);
    }
    EXPECT_EQ(PreferenceStore::Open(real)->GetString("key_3"), std::string(200, 'd'));  // a sound store is never moved
}

TEST_F(PreferenceStoreTest, UnusableFolderFallsBackToMemory) {
    // The parent folders don't exist, and opening the store doesn't create them.
    auto store = PreferenceStore::Open((folder / "missing" / "deeper" / "preferences.db").string());
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("WIN_1", 1);
    EXPECT_TRUE(store->HasKey("WIN_1"));
}

// Settings sit beside the player's sign-in: the file and its journals are the owner's only, also
// when an older run left the file open to others.
TEST_F(PreferenceStoreTest, TheFileAndItsJournalsAreTheOwnersOnly) {
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    for (bool existed : {false, true}) {
        // Both rounds start from an empty folder, so the first one really tests a file made from
        // nothing.
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::shared_ptr<PreferenceStore> older;  // open, so that its journals are there
        if (existed) {
            // SQLite removes the -wal and -shm files when the last connection closes, so this
            // store has to stay open through the checks.
            older = PreferenceStore::Open(path);
            older->SetInt("stat_play_count", 2);
            for (const char* suffix : {"", "-wal", "-shm"}) {
                ASSERT_TRUE(fs::exists(path + suffix)) << suffix;
                // Opens all three files to everybody; the next Open() has to narrow them again.
                fs::permissions(path + suffix, fs::perms::all, fs::perm_options::replace);
            }
        }
        auto store = PreferenceStore::Open(path);
        ASSERT_TRUE(store->IsPersistent());
        store->SetInt("stat_play_count", 3);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            ASSERT_TRUE(fs::exists(path + suffix)) << suffix;
            EXPECT_EQ(fs::status(path + suffix).permissions() & fs::perms::mask, ownerOnly)
                << suffix << (existed ? " (old file)" : " (new file)");
        }
        EXPECT_EQ(store->GetInt("stat_play_count"), 3);
    }
}

TEST_F(PreferenceStoreTest, DefaultCanBeReplaced) {
    auto memory = PreferenceStore::InMemory();
    PreferenceStore::SetDefault(memory);
    PreferenceStore::Default().SetInt("is_reviewed_market", 1);
    EXPECT_EQ(memory->GetInt("is_reviewed_market"), 1);
    // The default is static and would otherwise keep this memory store for the tests that follow.
    PreferenceStore::SetDefault(nullptr);
}
