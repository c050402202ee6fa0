#pragma once
#include <memory>
#include <string>

#include "platform/WireBackendClient.h"

class SocialService;

// The game's backend client for a run: HTTP to brelvak-server when `backendUrl` is given
// ("http://HOST:PORT", the --backend option), else the embedded backend over
// `dataFolder`/embedded_backend.db with the title in `titleDir`. `social`, when given, reaches the
// account service of the same backend through the client, and supplies the identity tokens for
// platform sign-in and linking. An embedded store the game cannot read (LocalDataFile: empty, not
// a database, failing the quick check) is kept aside under a time-stamped name and made anew.
// Null with *error, naming the file, when the embedded backend cannot start.
std::unique_ptr<WireBackendClient> MakeBackendClient(const std::string& backendUrl, const std::string& dataFolder,
                                                     const std::string& titleDir, SocialService* social, std::string* error);
