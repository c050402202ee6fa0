/*
 * Answers questions about the device and records what the game asks of it, all in one
 * mutex-guarded state that the static methods share. The identifier is read from the data folder
 * or made and saved there, then cached together with the folder it belongs to. Vibrations, links
 * and the quit request are only noted down, except that a link also goes to the opener when one is
 * set.
 */
#include "platform/Device.h"

#include <openssl/rand.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {
struct DeviceState {
    std::mutex mutex;
    std::string identifier;
    // A change of data folder makes the cached identifier stale, which UniqueIdentifier detects by
    // comparing this.
    std::string identifierFolder;  // the data folder the identifier was read from
    DevicePlatform platform = DevicePlatform::DesktopDevelopment;
    int vibrations = 0;
    std::vector<std::string> urls;
    Device::LinkOpener opener;
    bool quit = false;
};
// A function-local static is built on first use, and C++ makes that safe when several threads
// arrive together.
DeviceState& S() {
    static DeviceState s;
    return s;
}

// isxdigit also accepts A to F, hence the separate refusal of upper case.
bool IsIdentifier(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string NewIdentifier() {
    unsigned char bytes[16];
    // RAND_bytes returns 1 on success; otherwise each byte comes from its own random_device draw,
    // cut to the low eight bits.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device rd;
        for (auto& b : bytes) b = static_cast<unsigned char>(rd());
    }
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first: byte 0x3f becomes "3f", so 16 bytes give the 32 digits IsIdentifier
        // demands.
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    return id;
}

// Written to a temporary file and renamed, so a crash never leaves half an identifier.
bool SaveIdentifier(const std::string& path, const std::string& id) {
    // The temporary file sits beside the target, so the rename normally stays within one file
    // system, where it replaces the old file in one step.
    std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << id << '\n';
        // Forces buffered text out so that a write error shows here, while the old file is still
        // untouched.
        out.flush();
        if (!out) return false;
    }
    ::chmod(temp.c_str(), S_IRUSR | S_IWUSR);
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

// Drops the newline SaveIdentifier adds; a missing file and a malformed one both give an empty
// string.
std::string ReadIdentifier(const std::string& path) {
    auto text = ReadFileText(path);
    if (!text) return "";
    std::string id = *text;
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    return IsIdentifier(id) ? id : "";
}
}  // namespace

std::string Device::UniqueIdentifier() {
    std::string folder = DataFolder();
    // Held through reading and saving, so two threads on first use cannot make different
    // identifiers.
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!S().identifier.empty() && S().identifierFolder == folder) return S().identifier;
    std::string path = DataFilePath("device_id");
    std::string id = ReadIdentifier(path);
    if (id.empty()) {
        // An empty result alone does not tell a first run from a bad file; only the latter
        // deserves a warning.
        if (std::filesystem::exists(path)) Log::Warning("Device.UniqueIdentifier: the stored identifier is damaged; a new one is made");
        id = NewIdentifier();
        if (!SaveIdentifier(path, id)) Log::Error("Device.UniqueIdentifier: cannot write " + path + "; the identifier lasts this run only");
    }
    // Cached even when saving failed, so later calls in this run still get the same identifier.
    S().identifier = id;
    S().identifierFolder = folder;
    return id;
}

std::string Device::Model() {
    utsname info{};
    if (uname(&info) != 0) return "Desktop";
    return std::string("Desktop (") + info.machine + ")";
}

std::string Device::OperatingSystem() {
    utsname info{};
    if (uname(&info) != 0) return "Unknown";
    return std::string(info.sysname) + " " + info.release;
}

DevicePlatform Device::Platform() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().platform;
}

void Device::SetPlatform(DevicePlatform platform) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().platform = platform;
}

void Device::Vibrate() {
    std::lock_guard<std::mutex> lock(S().mutex);
    ++S().vibrations;
}

int Device::VibrationCount() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().vibrations;
}

bool Device::OpenURL(const std::string& url) {
    LinkOpener opener;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (url.empty()) return false;
        S().urls.push_back(url);
        // Copied so that it runs without the mutex: an opener may itself call Device methods,
        // which would otherwise deadlock.
        opener = S().opener;
    }
    if (!opener || opener(url)) return true;
    Log::Warning("Device.OpenURL: nothing could open " + url + (SystemOpensLinks() ? "" : " (no program opens links: install xdg-utils)"));
    return false;
}

bool Device::SystemOpensLinks() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon count as a last empty entry: for "/bin:" the second round
    // starts at 5, the size, and looks in the current folder.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry names the current folder.
        const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
        if (::access((folder + "/xdg-open").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> Device::OpenedURLs() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().urls;
}

void Device::SetLinkOpener(LinkOpener opener) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().opener = std::move(opener);
}

void Device::Quit() {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().quit = true;
}

bool Device::QuitRequested() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().quit;
}

// The link opener and the cached identifier are kept.
void Device::ResetRecords() {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().vibrations = 0;
    S().urls.clear();
    S().quit = false;
    S().platform = DevicePlatform::DesktopDevelopment;
}
