/*
 * Gives the rules version as a constant and a digest of the content files, computed by listing,
 * sorting and hashing them under a content root. Results are cached per root for the life of the
 * process, so files changed after the first call do not alter the answer.
 */
#include "match/SimVersion.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Resources.h"
#include "platform/Sha256.h"

namespace fs = std::filesystem;

// Raise with every change of the rules that moves a stored battle's outcome.
const char* SimVersion::Current() { return "2"; }

std::string SimVersion::ContentHash() {
    static std::mutex mutex;
    static std::map<std::string, std::string> byRoot;
    const std::string root = Resources::ContentRoot();
    // Held during the hashing too, so a second thread asking meanwhile waits and then finds the
    // cached result.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = byRoot.find(root); it != byRoot.end()) return it->second;
    std::vector<std::string> files;
    for (const char* folder : {"units", "maps", "campaigns", "playlogs"}) {
        std::error_code ec;
        const fs::path dir = fs::path(root) / folder;
        // A missing folder adds nothing to the hash and is not an error.
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root).generic_string());
    }
    for (const char* file : {"catalogue.json", "scenes/Ingame.json"})
        if (fs::is_regular_file(fs::path(root) / file)) files.push_back(file);
    // Directory iteration has no fixed order, so without the sort equal content could hash
    // differently on two machines.
    std::sort(files.begin(), files.end());
    std::string bytes;
    for (const std::string& rel : files) {
        const std::string text = ReadFileText((fs::path(root) / rel).string()).value_or("");
        bytes += rel;
        bytes += '\0';
        // The size and the NULs mark where a name and a file end; without them, bytes moved from
        // one file into the next could yield the same stream.
        bytes += std::to_string(text.size());
        bytes += '\0';
        bytes += text;
    }
    return byRoot[root] = Sha256Hex(bytes);
}
