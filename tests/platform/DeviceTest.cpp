#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/DataFolder.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace {
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink({});
        folder = fs::temp_directory_path() / ("brelvak-device-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        SetDataFolder(folder.string());
        Device::ResetRecords();
    }
    void TearDown() override {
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
    EXPECT_EQ(Device::UniqueIdentifier(), id);
}

TEST_F(DeviceTest, RecordsVibrationLinksAndQuit) {
    EXPECT_EQ(Device::Platform(), DevicePlatform::DesktopDevelopment);
    EXPECT_FALSE(Device::Model().empty());
    EXPECT_FALSE(Device::OperatingSystem().empty());
    Device::Vibrate();
    Device::Vibrate();
    EXPECT_EQ(Device::VibrationCount(), 2);
    EXPECT_FALSE(Device::OpenURL(""));
    EXPECT_TRUE(Device::OpenURL("https://example.org/news"));
    std::string opened;
    Device::SetLinkOpener([&](const std::string& url) {
        opened = url;
        return false;
    });
    EXPECT_FALSE(Device::OpenURL("https://example.org/store"));
    EXPECT_EQ(opened, "https://example.org/store");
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
    auto dataDir = saved("BRELVAK_DATA_DIR");
    auto xdg = saved("XDG_DATA_HOME");
    SetDataFolder("");
    ::setenv("XDG_DATA_HOME", (folder / "xdg").string().c_str(), 1);
    ::setenv("BRELVAK_DATA_DIR", (folder / "env").string().c_str(), 1);
    EXPECT_EQ(DataFolder(), (folder / "env").string());
    EXPECT_TRUE(fs::is_directory(folder / "env"));
    ::unsetenv("BRELVAK_DATA_DIR");
    EXPECT_EQ(DataFolder(), (folder / "xdg" / "brelvak").string());
    EXPECT_EQ(DataFilePath("device_id"), (folder / "xdg" / "brelvak" / "device_id").string());
    SetDataFolder((folder / "chosen").string());
    EXPECT_EQ(DataFolder(), (folder / "chosen").string());
    restore("BRELVAK_DATA_DIR", dataDir);
    restore("XDG_DATA_HOME", xdg);
}
