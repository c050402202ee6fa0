#pragma once
#include <string>

// The folder for the player's local files (preferences, device identifier, embedded backend data).
// BRELVAK_DATA_DIR if set, else $XDG_DATA_HOME/brelvak, else ~/.local/share/brelvak; a folder set
// with SetDataFolder (the --data-dir option) wins over all of them. The folder is created on first
// use, readable by its owner only (0700), and the game's own folder under the XDG or home data
// folder is made so also when it exists; a folder named by BRELVAK_DATA_DIR or --data-dir that
// exists already keeps its permissions. When the folder cannot be created the path is still
// returned and the failure is logged once.
std::string DataFolder();

// Replaces the folder for the rest of the run; an empty text goes back to the environment's choice.
void SetDataFolder(const std::string& folder);

// Path of a file directly inside the data folder.
std::string DataFilePath(const std::string& fileName);

// Path of a file directly inside the data folder that only its owner may read or write (0600): a
// missing file is created empty (SQLite takes an empty file as a new database, and makes its
// journal files with the database's permissions); an existing one and its SQLite journal files
// ("-wal", "-shm", "-journal") are set to 0600. A failure is logged and the path still returned.
std::string OwnerOnlyDataFilePath(const std::string& fileName);

// The same for a file anywhere, without logging; false (and the file and the reason in *error)
// when the file could not be made or its permissions set.
bool MakeOwnerOnlyFile(const std::string& path, std::string* error = nullptr);
