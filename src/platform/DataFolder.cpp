/*
 * Works out the folder for local files on each request and builds file paths on it. DataFolder
 * takes the override or the environment's choice, prepares the folder when it differs from the
 * last one handled, and returns it. One mutex guards the override and that remembered folder.
 * Private files then pass through MakeOwnerOnlyFile, which works on a full path and takes no lock.
 */
#include "platform/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {
std::mutex folderMutex;
std::string overrideFolder;
std::string createdFolder;  // the last folder made sure of

struct Choice {
    std::string folder;
    bool gamesOwn = false;  // a folder named for the game, not one the player named
};

Choice FromEnvironment() {
    const char* dataDir = std::getenv("BRELVAK_DATA_DIR");
    // A variable that is set but empty counts as unset, here and below, so the search moves on to
    // the next one.
    if (dataDir && *dataDir) return {dataDir, false};
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return {(fs::path(xdg) / "brelvak").string(), true};
    const char* home = std::getenv("HOME");
    if (home && *home) return {(fs::path(home) / ".local" / "share" / "brelvak").string(), true};
    return {(fs::current_path() / "brelvak-data").string(), true};
}

constexpr fs::perms kOwnerOnlyFolder = fs::perms::owner_all;
constexpr mode_t kOwnerOnlyFile = S_IRUSR | S_IWUSR;
}  // namespace

std::string DataFolder() {
    std::lock_guard<std::mutex> lock(folderMutex);
    Choice choice = overrideFolder.empty() ? FromEnvironment() : Choice{overrideFolder, false};
    const std::string& folder = choice.folder;
    if (folder != createdFolder) {
        std::error_code ec;
        // Must be asked before create_directories, after which the folder exists either way and a
        // player's own folder could not be told from a new one.
        const bool existed = fs::exists(folder, ec);
        fs::create_directories(folder, ec);
        if (ec) {
            Log::Error("DataFolder: cannot create " + folder + ": " + ec.message());
        } else if (!existed || choice.gamesOwn) {
            fs::permissions(folder, kOwnerOnlyFolder, fs::perm_options::replace, ec);
            if (ec) Log::Error("DataFolder: cannot make " + folder + " private: " + ec.message());
        }
        // Set after a failure too, so the same folder is not tried and logged again on every call.
        createdFolder = folder;
    }
    return folder;
}

void SetDataFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folderMutex);
    overrideFolder = folder;
}

// DataFolder locks folderMutex itself, so this must not be called with that mutex held.
std::string DataFilePath(const std::string& fileName) { return (fs::path(DataFolder()) / fileName).string(); }

bool MakeOwnerOnlyFile(const std::string& path, std::string* error) {
    // Reads errno, so it has to run before another call can change it.
    auto fail = [&](const std::string& file) {
        if (error) *error = file + ": " + std::strerror(errno);
        return false;
    };
    // Without O_TRUNC an existing file keeps its contents.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kOwnerOnlyFile);
    if (fd < 0) return fail(path);
    // The mode given to open applies only to a file it creates, and the umask can narrow it;
    // fchmod also covers a file that was already there.
    const bool changed = ::fchmod(fd, kOwnerOnlyFile) == 0;
    // Kept because close may overwrite errno before the message is built.
    const int fchmodErrno = errno;
    ::close(fd);
    if (!changed) {
        errno = fchmodErrno;
        return fail(path);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string journal = path + suffix;
        // A journal file that does not exist is no failure.
        if (::chmod(journal.c_str(), kOwnerOnlyFile) != 0 && errno != ENOENT) return fail(journal);
    }
    return true;
}

std::string OwnerOnlyDataFilePath(const std::string& fileName) {
    std::string path = DataFilePath(fileName);
    std::string error;
    if (!MakeOwnerOnlyFile(path, &error)) Log::Error("DataFolder: cannot make a private file of " + error);
    return path;
}
