#pragma once
#include <string>

// Identifies the battle rules and the content a battle reads, so that a game, the tool and the
// server can tell whether they would fight the same battle.
class SimVersion {
public:
    // The rules' version; raised whenever a change moves the outcome of a stored battle.
    static const char* Current();
    // Lower-case hex SHA-256 over the content the battle reads, under the content root: every file
    // of units/, maps/, campaigns/ and playlogs/, and catalogue.json and scenes/Ingame.json, in byte
    // order of their relative paths, each as its relative path, a NUL, its size in decimal, a NUL
    // and its bytes. Computed once per content root and cached.
    static std::string ContentHash();
};
