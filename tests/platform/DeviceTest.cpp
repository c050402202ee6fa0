/*
 * Checks what the game takes from the machine: the device identifier, links and their opener, the
 * choice of data folder, and file permissions. The Device tests work in a temporary folder set
 * through SetDataFolder, while the TestRun tests at the end look at the environment the test
 * program itself runs in. The data folder, link opener, Device records and environment variables
 * are shared by the whole process, so each test has to put back what it changes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/DataFolder.h"
#include "platform/Device.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace {
// Sets (or, with no value, unsets) an environment variable for one scope and puts the old value
// back after.
class ScopedEnv {
public:
    // Reads the old value before changing it. An empty value and no value are different: the first
    // sets the variable to "", the second removes it.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that did not exist before is removed again rather than left empty. Two guards on
    // one name unwind in reverse order, so the outermost restores the original value.
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* name_;
    std::optional<std::string> previous_;
};

// Returns the whole set of permission bits, so comparing it with == also fails on a bit too many.
fs::perms Mode(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }
}  // namespace

namespace {
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink({});
        // The process id keeps test programs that run at the same time apart. Ids are reused, so a
        // folder left by an earlier run is removed first.
        folder = fs::temp_directory_path() / ("brelvak-device-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        SetDataFolder(folder.string());
        Device::ResetRecords();
    }
    void TearDown() override {
        // An empty name drops the explicit choice and lets the environment decide again.
        SetDataFolder("");
        Device::SetLinkOpener({});
        Device::ResetRecords();
        fs::remove_all(folder);
    }
    fs::path folder;
};
}  // namespace

TEST_F(DeviceTest, IdentifierIsMadeOnceAndKeptInTheDataFolder) {
    std::string id = Device::UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    auto stored = ReadFileText((folder / "device_id").string());
    ASSERT_TRUE(stored);
    // Only the first 32 characters are compared, so the file may hold something after the
    // identifier, such as a line end.
    EXPECT_EQ(stored->substr(0, 32), id);
    EXPECT_EQ(fs::status(folder / "device_id").permissions() & fs::perms::others_read, fs::perms::none);

    // Another data folder is another device; a damaged file gets a new identifier.
    fs::path other = folder / "other";
    fs::create_directories(other);
    WriteFileText((other / "device_id").string(), "not an id");
    SetDataFolder(other.string());
    std::string otherId = Device::UniqueIdentifier();
    EXPECT_NE(otherId, id);
    EXPECT_EQ(otherId.size(), 32u);
    SetDataFolder(folder.string());
    // The identifier belongs to the folder: returning to the first one must give its id again, not
    // the one last used.
    EXPECT_EQ(Device::UniqueIdentifier(), id);
}

TEST_F(DeviceTest, RecordsVibrationLinksAndQuit) {
    EXPECT_EQ(Device::Platform(), DevicePlatform::DesktopDevelopment);
    EXPECT_FALSE(Device::Model().empty());
    EXPECT_FALSE(Device::OperatingSystem().empty());
    Device::Vibrate();
    Device::Vibrate();
    EXPECT_EQ(Device::VibrationCount(), 2);
    // An empty link is refused before it is recorded, so it is absent from OpenedURLs below.
    EXPECT_FALSE(Device::OpenURL(""));
    EXPECT_TRUE(Device::OpenURL("https://example.org/news"));
    std::string opened;
    Device::SetLinkOpener([&](const std::string& url) {
        opened = url;
        return false;
    });
    Log::Clear();
    EXPECT_FALSE(Device::OpenURL("https://example.org/store"));
    EXPECT_EQ(opened, "https://example.org/store");
    EXPECT_TRUE(Log::Contains("nothing could open https://example.org/store")) << "a link that did not open is logged";
    // The link whose opener failed is listed too: the record holds attempts, not successes.
    EXPECT_EQ(Device::OpenedURLs(), (std::vector<std::string>{"https://example.org/news", "https://example.org/store"}));
    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
}

TEST_F(DeviceTest, DataFolderFollowsTheEnvironment) {
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    // Saved by hand and restored on the last lines. The checks in between are EXPECTs, which carry
    // on after a failure; a failing ASSERT would return early and leave the variables changed for
    // later tests.
    auto dataDir = saved("BRELVAK_DATA_DIR");
    auto xdg = saved("XDG_DATA_HOME");
    SetDataFolder("");
    ::setenv("XDG_DATA_HOME", (folder / "xdg").string().c_str(), 1);
    ::setenv("BRELVAK_DATA_DIR", (folder / "env").string().c_str(), 1);
    // With both variables set, BRELVAK_DATA_DIR wins and is used as it stands; XDG_DATA_HOME gets
    // a "brelvak" folder added below it.
    EXPECT_EQ(DataFolder(), (folder / "env").string());
    EXPECT_TRUE(fs::is_directory(folder / "env"));
    ::unsetenv("BRELVAK_DATA_DIR");
    EXPECT_EQ(DataFolder(), (folder / "xdg" / "brelvak").string());
    EXPECT_EQ(DataFilePath("device_id"), (folder / "xdg" / "brelvak" / "device_id").string());
    SetDataFolder((folder / "chosen").string());
    // A folder set explicitly wins although XDG_DATA_HOME is still set.
    EXPECT_EQ(DataFolder(), (folder / "chosen").string());
    restore("BRELVAK_DATA_DIR", dataDir);
    restore("XDG_DATA_HOME", xdg);
}

TEST_F(DeviceTest, LinksNeedAProgramThatOpensThem) {
    fs::create_directories(folder / "empty");
    fs::create_directories(folder / "with");
    ASSERT_TRUE(WriteFileText((folder / "with" / "xdg-open").string(), "#!/bin/sh\n"));
    // The second case puts the program in the later entry, so the search must go on after a folder
    // without it; an empty PATH finds nothing.
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {(folder / "empty").string(), false},
        {(folder / "empty").string() + ":" + (folder / "with").string(), true},
        {"", false},
    };
    for (const auto& c : cases) {
        ScopedEnv path("PATH", c.path);
        // The program must be executable before the check, and writing the file does not promise
        // that.
        fs::permissions(folder / "with" / "xdg-open", fs::perms::owner_all, fs::perm_options::replace);
        EXPECT_EQ(Device::SystemOpensLinks(), c.opens) << "PATH=" << c.path;
    }
    // A program that cannot be run does not count.
    ScopedEnv path("PATH", (folder / "with").string());
    fs::permissions(folder / "with" / "xdg-open", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_FALSE(Device::SystemOpensLinks());

    // Without one, the log says what is missing.
    ScopedEnv none("PATH", (folder / "empty").string());
    // The opener fails and PATH has no xdg-open, so the log must name the missing program as the
    // cause.
    Device::SetLinkOpener([](const std::string&) { return false; });
    Log::Clear();
    EXPECT_FALSE(Device::OpenURL("https://example.org/news"));
    EXPECT_TRUE(Log::Contains("no program opens links")) << "the missing opener is named";
}

// The data folder and the databases in it are the owner's only; a folder the player named keeps
// its permissions.
TEST_F(DeviceTest, DataFolderAndItsFilesAreTheOwnersOnly) {
    // Neither "made" nor "here" exists yet, so the folder has to be created along with its parent.
    SetDataFolder((folder / "made" / "here").string());
    EXPECT_EQ(DataFolder(), (folder / "made" / "here").string());
    EXPECT_EQ(Mode(folder / "made" / "here"), fs::perms::owner_all) << "a folder the game makes";

    fs::create_directories(folder / "named");
    // Mode 0750 differs from the 0700 of a folder the game makes, so any tightening would show.
    fs::permissions(folder / "named", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, fs::perm_options::replace);
    SetDataFolder((folder / "named").string());
    // The path is not needed; the call is made so that a permission change by it would be caught
    // below.
    DataFolder();
    EXPECT_EQ(Mode(folder / "named"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec) << "a folder the player named";

    {
        // The game's own folder under the XDG data folder is made private also when it exists.
        SetDataFolder("");
        ScopedEnv xdg("XDG_DATA_HOME", (folder / "xdg").string());
        // BRELVAK_DATA_DIR has to be absent here, as it would be chosen before the XDG folder.
        // Both guards end with this block.
        ScopedEnv dataDir("BRELVAK_DATA_DIR", std::nullopt);
        fs::create_directories(folder / "xdg" / "brelvak");
        // Starts fully open, 0777, so the 0700 expected below can only come from DataFolder.
        fs::permissions(folder / "xdg" / "brelvak", fs::perms::all, fs::perm_options::replace);
        EXPECT_EQ(DataFolder(), (folder / "xdg" / "brelvak").string());
        EXPECT_EQ(Mode(folder / "xdg" / "brelvak"), fs::perms::owner_all);
    }

    // Private files: a new one is made empty; an old one and its journals are tightened.
    SetDataFolder(folder.string());
    // Asking for the path also creates the file, so that it has mode 0600 before anything is
    // written to it.
    const fs::path fresh = OwnerOnlyDataFilePath("fresh.db");
    EXPECT_EQ(fresh, folder / "fresh.db");
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(fs::file_size(fresh), 0u);
    EXPECT_EQ(Mode(fresh), fs::perms::owner_read | fs::perms::owner_write);
    // The -wal and -shm names are those SQLite gives the files beside a database. All three start
    // at 0644.
    for (const char* name : {"old.db", "old.db-wal", "old.db-shm"}) {
        ASSERT_TRUE(WriteFileText((folder / name).string(), "kept"));
        fs::permissions(folder / name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                        fs::perm_options::replace);
    }
    // One call with the main name must bring the two companions to 0600 as well, without touching
    // their contents.
    OwnerOnlyDataFilePath("old.db");
    for (const char* name : {"old.db", "old.db-wal", "old.db-shm"}) {
        EXPECT_EQ(Mode(folder / name), fs::perms::owner_read | fs::perms::owner_write) << name;
        EXPECT_EQ(ReadFileText((folder / name).string()).value_or(""), "kept") << name;
    }
    std::string error;
    // The parent folder does not exist, so the file cannot be made; the error has to name it.
    EXPECT_FALSE(MakeOwnerOnlyFile((folder / "missing" / "x.db").string(), &error));
    EXPECT_NE(error.find("x.db"), std::string::npos) << error;
}

// Every test program runs on a temporary data folder of its own, never the player's.
TEST(TestRun, UsesATemporaryDataFolderOfItsOwn) {
    SetDataFolder("");
    const char* env = std::getenv("BRELVAK_DATA_DIR");
    // Stops here when the variable is missing, since the lines below build a string and a path
    // from the pointer.
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(DataFolder(), env);
    EXPECT_EQ(fs::path(env).parent_path(), fs::temp_directory_path());
    if (const char* home = std::getenv("HOME")) {
        EXPECT_NE(DataFolder(), (fs::path(home) / ".local" / "share" / "brelvak").string());
    }
    EXPECT_EQ(Mode(env), fs::perms::owner_all);
}

// The machine's language does not reach the tests: the device's language is English.
TEST(TestRun, RunsInEnglishWhateverTheMachinesLanguage) {
    // The variables must be absent, not just set to English, and the device culture must then come
    // out as "en".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) EXPECT_EQ(std::getenv(name), nullptr) << name;
    auto culture = LocalizationService::DeviceCultureIfSupported();
    ASSERT_TRUE(culture);
    EXPECT_EQ(culture->code, "en");
}
