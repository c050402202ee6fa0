#pragma once
#include <optional>
#include <string>
#include <vector>

// The game's own SQLite files in the data folder (the preferences, the embedded backend's stores).
// One the game cannot read is kept aside beside it under a time-stamped name, a fresh one is made
// in its place, and the player is told once (TakeKeptAside). A file that merely cannot be opened
// now (permissions, a lock, a failing disk) is left as it is.
class LocalDataFile {
public:
    enum class State {
        Missing,      // no file: a fresh one is made
        Readable,     // an SQLite database that passes SQLite's quick check
        Damaged,      // not a database the game wrote: see Check
        Unavailable,  // cannot be read now; *why says why
    };

    // Damaged: a zero-byte file (SQLite would take it as a new, empty database) without a write-ahead
    // log that holds its data, a file that is not an SQLite database, or one that fails the quick
    // check. The check writes nothing into the file or its write-ahead log.
    static State Check(const std::string& path, std::string* why);

    // Moves `path` and its "-wal" and "-shm" files aside as "<path>.broken-<UTC time>" (for example
    // "embedded_backend.db.broken-20270104T101500Z", with "...Z-wal" and "...Z-shm"); "-2", "-3"...
    // follow the time when that name is taken. The new path, or none with *error.
    static std::optional<std::string> KeepAside(const std::string& path, std::string* error);

    // Check, and KeepAside when damaged: logged, and kept for TakeKeptAside. False with *error
    // (naming the file) when the file is unavailable, or damaged and could not be moved.
    static bool PrepareForOpen(const std::string& path, std::string* error);

    // KeepAside of a file found damaged (why: how), logged and kept for TakeKeptAside.
    static std::optional<std::string> SetAside(const std::string& path, const std::string& why, std::string* error);

    // The paths the files were kept aside at since the last call (for the player's one alert).
    static std::vector<std::string> TakeKeptAside();
};
