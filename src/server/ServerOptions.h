#pragma once
#include <optional>
#include <string>
#include <vector>

#include "server/HttpFront.h"
#include "server/ServiceContext.h"
#include "server/StorageUrl.h"

// The command line of brelvak-server.
struct ServerOptions {
    std::string db;         // SQLite file path ("sqlite:" prefix removed), or the PostgreSQL URL
    StorageUrl store;       // what db names
    int dbConnections = 0;  // 0: the store's own default
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string titleDir;  // the title configuration folder
    // Identity: the keys identity tokens are accepted from, the hosted account service and the
    // secret of the stored login keys. Empty paths take their defaults beside the database.
    std::string identityKeysDir;                  // every *.pem there is an accepted public key
    std::vector<std::string> identityPublicKeys;  // more accepted public key files
    bool hostAccountService = true;
    std::string accountKeyFile;  // the account service's private key
    std::string accountsFile;    // the account service's SQLite file
    std::string loginKeySecretFile;
    std::string adminHost;  // --admin-listen: /health and /metrics there only; empty: on --listen
    int adminPort = 0;
    ServiceSettings service;
    HttpFront::Options http;

    // Parses argv; empty optional with *error (usage problems) or *exitNow (for --help).
    static std::optional<ServerOptions> Parse(int argc, char** argv, std::string* error, bool* helpShown);
    // Reads the login key secret (made when missing) and the accepted identity keys into
    // `service`: the hosted account service's own (`hostedPublicKeyPem`, empty when none), those
    // of --identity-keys and each --identity-public-key. False with *error.
    bool LoadIdentitySettings(const std::string& hostedPublicKeyPem, std::string* error);
};
