/*
 * Tells whether an SQLite file can be opened and moves a damaged one out of the way.
 * PrepareForOpen runs Check and, on Damaged, passes the reason to SetAside, which renames through
 * KeepAside, logs, and adds the new path to a process-wide list that TakeKeptAside empties. That
 * list is the only state shared between calls, and a mutex guards it; the file operations take no
 * lock of their own.
 */
#include "platform/LocalDataFile.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {
std::mutex keptMutex;
// Paths waiting for TakeKeptAside; read or change it only with keptMutex held.
std::vector<std::string> kept;

// SQLite finds these by the database's name plus the suffix, so all three files have to be renamed
// alike.
constexpr const char* kJournals[] = {"-wal", "-shm"};

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamageCode(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }

// "20270104T101500Z": the current time in UTC.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// A leftover journal alone also makes a name taken; otherwise the newly moved database would be
// paired with a log that is not its own.
bool Taken(const std::string& aside) {
    std::error_code ec;
    if (fs::exists(aside, ec)) return true;
    for (const char* suffix : kJournals)
        if (fs::exists(aside + suffix, ec)) return true;
    return false;
}

// The result of SQLite's quick check over the file: "ok" for a sound database.
int QuickCheck(const std::string& path, std::string* result) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that vanished since the status test gives an error
    // instead of a new empty database.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // Waits up to 2 seconds for another connection's lock; a file still busy then comes out as
        // Unavailable, not Damaged.
        sqlite3_busy_timeout(db, 2000);
        // The check leaves the file and its write-ahead log as they were: a damaged file is kept
        // aside untouched, a sound one is opened by its owner next.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        int persist = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        char* message = nullptr;
        rc = sqlite3_exec(
            db, "PRAGMA quick_check(1)",
            [](void* out, int columns, char** values, char**) {
                if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
                return 0;
            },
            result, &message);
        if (rc != SQLITE_OK) *result = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
    } else {
        *result = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    // A failed open can still hand back a handle, so both paths close it; closing null does
    // nothing.
    sqlite3_close(db);
    return rc;
}
}  // namespace

LocalDataFile::State LocalDataFile::Check(const std::string& path, std::string* why) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, because a missing file sets ec as well and would otherwise read as
    // Unavailable.
    if (status.type() == fs::file_type::not_found) return State::Missing;
    if (ec || status.type() != fs::file_type::regular) {
        *why = ec ? ec.message() : "not a regular file";
        return State::Unavailable;
    }
    if (fs::file_size(path, ec) == 0 && !ec) {
        // A missing log sets ec and counts as no data. With a non-empty log, the empty main file
        // goes on to the quick check.
        const auto walSize = fs::file_size(path + "-wal", ec);
        if (ec || walSize == 0) {
            *why = "the file is empty";
            return State::Damaged;
        }
    }
    std::string result;
    const int rc = QuickCheck(path, &result);
    // Damage shows in two ways: SQLite refuses the file with a code, or the check runs to its end
    // and describes a problem in its text.
    if (IsDamageCode(rc) || (rc == SQLITE_OK && result != "ok")) {
        *why = result;
        return State::Damaged;
    }
    // Other codes, such as a lock or an I/O error, prove nothing about the content, so the file
    // must stay where it is.
    if (rc != SQLITE_OK) {
        *why = result;
        return State::Unavailable;
    }
    return State::Readable;
}

std::optional<std::string> LocalDataFile::KeepAside(const std::string& path, std::string* error) {
    const std::string base = path + ".broken-" + UtcStamp();
    std::string aside = base;
    // The first clash gets "-2", the next "-3".
    for (int n = 2; Taken(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    // The database moves before its journals: if this fails, all the files are still together
    // under their old names.
    fs::rename(path, aside, ec);
    if (ec) {
        *error = "cannot move " + path + " to " + aside + ": " + ec.message();
        return std::nullopt;
    }
    // Journals go with the file, so that the copy kept aside opens as it was.
    for (const char* suffix : kJournals) {
        if (!fs::exists(path + suffix, ec)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) fs::remove(path + suffix, ec);  // a stale journal must not meet the fresh file
    }
    return aside;
}

bool LocalDataFile::PrepareForOpen(const std::string& path, std::string* error) {
    std::string why;
    switch (Check(path, &why)) {
        case State::Missing:
        case State::Readable: return true;
        case State::Unavailable: *error = "cannot read " + path + ": " + why; return false;
        case State::Damaged: return SetAside(path, why, error).has_value();
    }
    return true;
}

std::optional<std::string> LocalDataFile::SetAside(const std::string& path, const std::string& why, std::string* error) {
    auto aside = KeepAside(path, error);
    if (!aside) {
        *error = path + " is unreadable (" + why + ") and " + *error;
        return std::nullopt;
    }
    Log::Error("LocalDataFile: " + path + " is unreadable (" + why + "); kept aside as " + *aside + ", a fresh one is made");
    // Locked only now, so the mutex is not held during the rename or while a log sink runs.
    std::lock_guard<std::mutex> lock(keptMutex);
    kept.push_back(*aside);
    return aside;
}

std::vector<std::string> LocalDataFile::TakeKeptAside() {
    std::lock_guard<std::mutex> lock(keptMutex);
    // Emptying the list in the same locked step hands each entry out once.
    return std::exchange(kept, {});
}
