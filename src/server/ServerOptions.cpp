/*
 * Builds a complete ServerOptions from the command line, then loads the secret and keys its paths
 * name. Parse binds the options to fields and locals, lets CLI11 fill them, and then settles what
 * depends on them: listen addresses, request bursts, the store, and last the file paths that
 * default to the store's folder. It only settles the identity paths; LoadIdentitySettings reads
 * them, and main calls it before building the service from `service`. Both report failure through
 * *error and leave ending the process to main.
 */
#include "server/ServerOptions.h"

#include <CLI/CLI.hpp>
#include <filesystem>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "server/IdentityTokenVerifier.h"
#include "server/LoginKeyHasher.h"

namespace {
// Splits at the last colon, so the colons of an IPv6 host survive: "[::1]:8080" gives host "::1"
// and port 8080. An empty host such as ":8080" is refused. At most five digits are accepted, which
// keeps std::stoi within int, and the final check then refuses a port such as 70000. On false,
// host and port may already have been overwritten.
bool SplitListen(const std::string& text, std::string& host, int& port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stoi(digits);
    return port <= 65535;
}
// The name the command was started by, without its folder ("brelvak-server", or "brelvak server"
// through the entry script), for the usage line.
std::string CommandName(int argc, char** argv) {
    // argv[0] can be absent or null, and a path ending in a slash has an empty file name; these
    // cases fall back to the fixed name.
    std::string name = argc > 0 && argv[0] ? std::filesystem::path(argv[0]).filename().string() : "";
    return name.empty() ? "brelvak-server" : name;
}
}  // namespace

// An empty result has two meanings: with *helpShown set, the help was printed and *error is
// untouched, and main exits with 0; otherwise *error holds the reason and main exits with 2.
// *helpShown is not cleared here, so the caller must start it at false.
std::optional<ServerOptions> ServerOptions::Parse(int argc, char** argv, std::string* error, bool* helpShown) {
    ServerOptions o;
    std::string listen = "127.0.0.1:8080";
    std::string adminListen;
    std::vector<std::string> trustedProxies;
    o.http.accessLog = true;
    CLI::App app{
        "brelvak-server: the game backend. Signals: SIGTERM and SIGINT stop it, SIGHUP re-reads the title data.\n"
        "Operators: brelvak-server admin --help",
        CommandName(argc, argv)};
    // a repeated option: the last wins; --help shows each option's default
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->always_capture_default();
    // Options hold references to their targets and capture the current values as the defaults
    // shown by --help, so a default must be in `o` or its local before the option is added.
    app.add_option("--db", o.db,
                   "the player store: an SQLite file (PATH or sqlite:PATH), or postgresql://USER@HOST:PORT/DB with the "
                   "password in PGPASSWORD or a PGPASSFILE, never in the URL (default: server.db in the data folder)");
    app.add_option("--db-connections", o.dbConnections,
                   "database connections kept open (PostgreSQL, default 16; SQLite: readers, default 8)")
        ->check(CLI::Range(0, 1024));
    app.add_option("--listen", listen, "HOST:PORT to listen on (port 0 picks a free port)");
    app.add_option("--title", o.titleDir, "title configuration folder (default: content/title)");
    app.add_option("--identity-keys", o.identityKeysDir,
                   "folder whose *.pem Ed25519 public keys identity tokens are accepted from (default: identity_keys beside the database)");
    app.add_option("--identity-public-key", o.identityPublicKeys,
                   "another accepted identity public key file, PEM (repeatable; default: none)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // The name after "!" stores false in the same field. The empty default_str blanks the captured
    // default, leaving the one written in the description.
    app.add_flag("--account-service,!--no-account-service", o.hostAccountService,
                 "host the platform account service, whose tokens are accepted too (default: on)")
        ->default_str("");
    app.add_option("--account-key", o.accountKeyFile,
                   "the account service's Ed25519 private key, made 0600 when missing (default: identity_issuer.key beside the database)");
    app.add_option("--account-db", o.accountsFile, "the account service's SQLite file (default: platform_accounts.db beside the database)");
    app.add_option(
        "--login-key-secret", o.loginKeySecretFile,
        "file with the secret of the stored login-key hashes, made 0600 when missing (default: login_key.secret beside the database)");
    app.add_option("--threads", o.http.threads, "worker threads: operations served at once (connections are not tied to them)")
        ->check(CLI::Range(4, 4096));
    app.add_option("--io-threads", o.http.ioThreads,
                   "threads holding the connections and answering light reads (0: one per hardware thread, at least 2)")
        ->check(CLI::Range(0, 256));
    app.add_option("--connections-per-address", o.http.maxConnectionsPerAddress,
                   "open connections one client address may hold; trusted proxies are not capped (0: no cap)")
        ->check(CLI::Range(0, 1 << 20));
    // The upper bound is 64 MiB (67108864 bytes). main copies the chosen value into
    // service.maxBodyBytes, so the HTTP front and the service work with one limit.
    app.add_option("--max-body", o.http.maxBodyBytes, "largest request body in bytes (larger: 413)")->check(CLI::Range(1024, 64 << 20));
    app.add_option("--session-rate", o.service.sessionRatePerSecond, "requests per second per session (0: no limit)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--address-rate", o.service.addressRatePerSecond, "requests per second per address (0: no limit)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--resim-threads", o.service.resimThreads, "battles re-simulated at once (0: one per hardware thread)")
        ->check(CLI::Range(0, 1024));
    app.add_option("--resim-queue", o.service.resimQueue,
                   "battles waiting for re-simulation before reports are turned away (0: 4 per thread)")
        ->check(CLI::Range(0, 1 << 20));
    app.add_option("--admin-listen", adminListen, "HOST:PORT serving GET /health and GET /metrics (default: on --listen)");
    app.add_option("--trusted-proxy", trustedProxies,
                   "address or CIDR range (IPv4 or IPv6) of reverse proxies whose X-Forwarded-For is believed (repeatable; default: none)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("--access-log,!--no-access-log", o.http.accessLog,
                 "log one line per request: operation, status, time, client, player id (default: on)")
        ->default_str("");
    // The fields hold milliseconds and the options take whole seconds, so these locals carry the
    // values through parsing. The division drops any part of a second: a default of 1500 ms would
    // become 1 s, and 1000 ms when written back, even if the option is not given.
    int headerTimeout = o.http.headerTimeoutMs / 1000, readTimeout = o.http.readTimeoutMs / 1000;
    int writeTimeout = o.http.writeTimeoutMs / 1000, keepAlive = o.http.keepAliveMs / 1000;
    app.add_option("--header-timeout", headerTimeout, "seconds a request's header may take to arrive, from its first byte")
        ->check(CLI::Range(1, 3600));
    app.add_option("--read-timeout", readTimeout, "seconds a request's body may take to arrive after its header")
        ->check(CLI::Range(1, 3600));
    app.add_option("--write-timeout", writeTimeout, "seconds a client may take to receive an answer")->check(CLI::Range(1, 3600));
    app.add_option("--keep-alive", keepAlive, "seconds an idle connection is kept open")->check(CLI::Range(1, 3600));
    // CallForHelp derives from ParseError, so its handler has to come first; in the other order
    // --help would be reported as a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        *helpShown = true;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        *error = e.what();
        return std::nullopt;
    }
    // The ranges above cap each value at 3600 s, so the largest product, 3600000, fits an int.
    o.http.headerTimeoutMs = headerTimeout * 1000;
    o.http.readTimeoutMs = readTimeout * 1000;
    o.http.writeTimeoutMs = writeTimeout * 1000;
    o.http.keepAliveMs = keepAlive * 1000;
    // The default address takes this path too, so host and port come from `listen` whether or not
    // the option was given.
    if (!SplitListen(listen, o.host, o.port)) {
        *error = "--listen: expected HOST:PORT, got " + listen;
        return std::nullopt;
    }
    // Without --admin-listen adminHost stays empty, which main reads as no separate listener.
    // SplitListen refuses an empty host, so an accepted address always leaves adminHost non-empty.
    if (!adminListen.empty() && !SplitListen(adminListen, o.adminHost, o.adminPort)) {
        *error = "--admin-listen: expected HOST:PORT, got " + adminListen;
        return std::nullopt;
    }
    // Add puts its reason into *error, and the option's name is then set in front of it.
    if (!o.http.trustedProxies.Add(trustedProxies, error)) {
        *error = "--trusted-proxy: " + *error;
        return std::nullopt;
    }
    // Bursts follow the rates and replace the defaults in ServiceSettings: 20 requests per second
    // give a burst of 40, while 0.2 gives 0.4, raised to 1.
    o.service.sessionBurst = std::max(1.0, o.service.sessionRatePerSecond * 2);
    o.service.addressBurst = std::max(1.0, o.service.addressRatePerSecond * 2);
    // The store is parsed before the default paths are worked out, because they need its kind and
    // its bare location. db then holds that location, so "sqlite:/srv/a/server.db" becomes
    // "/srv/a/server.db" and its folder is "/srv/a".
    if (o.db.empty()) o.db = DataFilePath("server.db");
    auto store = StorageUrl::Parse(o.db, error);
    if (!store) return std::nullopt;
    o.store = *store;
    o.db = store->location;
    if (o.titleDir.empty()) o.titleDir = Resources::ContentRoot() + "/title";
    // An SQLite store's folder; the data folder for PostgreSQL (every server of one database needs
    // the same login key secret and accepted keys: copy them, or point the options at shared files).
    const std::filesystem::path beside = o.store.kind == StorageUrl::Kind::Sqlite ? std::filesystem::path(o.db).parent_path()
                                                                                  : std::filesystem::path(DataFolder());
    // Only empty paths are filled; a path given on the command line stays as written and is not
    // taken relative to the database. For a bare "server.db" the parent path is empty, so the
    // defaults are relative to the working directory.
    auto defaultBeside = [&](std::string& path, const char* name) {
        if (path.empty()) path = (beside / name).string();
    };
    defaultBeside(o.identityKeysDir, "identity_keys");
    defaultBeside(o.accountKeyFile, "identity_issuer.key");
    defaultBeside(o.accountsFile, "platform_accounts.db");
    defaultBeside(o.loginKeySecretFile, "login_key.secret");
    return o;
}

// Needs the paths settled by Parse, and the account service already open if one is hosted, since
// its public key is passed in. The first failure ends the load. By then loginKeySecret may already
// be set, but identityKeys is still the old pointer.
bool ServerOptions::LoadIdentitySettings(const std::string& hostedPublicKeyPem, std::string* error) {
    service.loginKeySecret = LoginKeyHasher::LoadOrCreateSecret(loginKeySecretFile, error);
    if (service.loginKeySecret.empty()) return false;
    auto keys = std::make_shared<IdentityTokenVerifier>();
    if (!hostedPublicKeyPem.empty() && !keys->AddPublicKeyPem(hostedPublicKeyPem, error)) return false;
    if (!keys->AddPublicKeyFolder(identityKeysDir, error)) return false;
    // One unreadable key file refuses the whole start instead of being skipped, so a mistyped path
    // does not go unnoticed.
    for (const std::string& file : identityPublicKeys)
        if (!keys->AddPublicKeyFile(file, error)) return false;
    // Having no keys is allowed: the server still starts, and only the features that need identity
    // tokens are refused.
    if (keys->KeyCount() == 0)
        Log::Warning("brelvak-server: no identity key is accepted; platform sign-in and account linking are refused");
    else
        Log::Info("brelvak-server: identity tokens accepted from " + std::to_string(keys->KeyCount()) + " key(s)");
    // The verifier is published once every key is in it; the field points to const, so no key can
    // be added through it afterwards.
    service.identityKeys = std::move(keys);
    return true;
}
