/*
 * Keeps finished battles as JSON files in one folder. Save writes a replay under a name made of
 * the UTC time and a counter, then uses the sorted List to delete the oldest files.
 */
#include "app/BattleArchive.h"

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace {
std::atomic<bool> enabled{false};
}

void BattleArchive::SetEnabled(bool on) { enabled = on; }
bool BattleArchive::Enabled() { return enabled; }

std::string BattleArchive::Folder() { return DataFilePath("battles"); }

std::vector<std::string> BattleArchive::List() {
    std::vector<std::string> files;
    std::error_code ec;
    // The error code replaces exceptions, so a folder that does not exist yet gives an empty list.
    for (auto it = fs::directory_iterator(Folder(), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("battle-", 0) == 0 && it->path().extension() == ".json") files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());  // the names sort by time
    return files;
}

std::optional<std::string> BattleArchive::Save(const BattleReplay& replay) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", std::gmtime(&now));
    // The counter keeps battles saved within one second apart.
    const std::string path = (fs::path(Folder()) / fmt::format("battle-{}-{:04d}.json", stamp, counter++ % 10000)).string();
    if (!WriteFileText(path, replay.ToJson())) {
        Log::Error("BattleArchive.Save: cannot write " + path);
        return std::nullopt;
    }
    std::vector<std::string> files = List();
    // With 22 files, indexes 0 and 1 go. Adding on the left avoids the unsigned wrap that size() -
    // kKept would give below 20 files.
    for (size_t i = 0; i + kKept < files.size(); ++i) fs::remove(files[i], ec);
    return path;
}
