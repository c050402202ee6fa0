#pragma once
#include <optional>
#include <string>

#include "server/HttpFront.h"
#include "server/ServiceContext.h"
#include "server/StorageUrl.h"

// The command line of brelvak-server.
struct ServerOptions {
    std::string db;            // SQLite file path ("sqlite:" prefix removed), or the PostgreSQL URL
    StorageUrl store;          // what db names
    int dbConnections = 0;     // 0: the store's own default
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string titleDir;      // the title configuration folder
    std::string platformKeyFile;
    std::string adminHost;     // --admin-listen: /health and /metrics there only; empty: on --listen
    int adminPort = 0;
    ServiceSettings service;
    HttpFront::Options http;

    // Parses argv; empty optional with *error (usage problems) or *exitNow (for --help).
    static std::optional<ServerOptions> Parse(int argc, char** argv, std::string* error, bool* helpShown);
    // Reads the platform key: the environment BRELVAK_PLATFORM_KEY, else the key file.
    bool LoadPlatformKey(std::string* error);
};
