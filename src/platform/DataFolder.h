#pragma once
#include <string>

// The folder for the player's local files (preferences, device identifier, embedded backend data).
// BRELVAK_DATA_DIR if set, else $XDG_DATA_HOME/brelvak, else ~/.local/share/brelvak; a folder set
// with SetDataFolder (the --data-dir option) wins over all of them. The folder is created on first
// use; when it cannot be created the path is still returned and the failure is logged once.
std::string DataFolder();

// Replaces the folder for the rest of the run; an empty text goes back to the environment's choice.
void SetDataFolder(const std::string& folder);

// Path of a file directly inside the data folder.
std::string DataFilePath(const std::string& fileName);
