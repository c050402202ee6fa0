#include "platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {
std::mutex folderMutex;
std::string overrideFolder;
std::string createdFolder;  // the last folder made sure of

std::string FromEnvironment() {
    const char* dataDir = std::getenv("BRELVAK_DATA_DIR");
    if (dataDir && *dataDir) return dataDir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "brelvak").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "brelvak").string();
    return (fs::current_path() / "brelvak-data").string();
}
}  // namespace

std::string DataFolder() {
    std::lock_guard<std::mutex> lock(folderMutex);
    std::string folder = overrideFolder.empty() ? FromEnvironment() : overrideFolder;
    if (folder != createdFolder) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) Log::Error("DataFolder: cannot create " + folder + ": " + ec.message());
        createdFolder = folder;
    }
    return folder;
}

void SetDataFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folderMutex);
    overrideFolder = folder;
}

std::string DataFilePath(const std::string& fileName) { return (fs::path(DataFolder()) / fileName).string(); }
