#pragma once
// A real server for tests: the service core behind its HTTP front on an ephemeral loopback port,
// a fresh store (an SQLite file in a temporary folder, or a PostgreSQL database: TestStore.h), a
// manual clock, and the fixture title.
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "TestStore.h"
#include "data/StringCompressor.h"
#include "server/AccountServiceHost.h"
#include "server/Credentials.h"
#include "server/GameService.h"
#include "server/HttpFront.h"
#include "server/IdentityTokenIssuer.h"
#include "server/IdentityTokenVerifier.h"
#include "server/ServiceClock.h"
#include "server/SqliteStorage.h"
#include "server/TitleConfig.h"

namespace harness {

using nlohmann::json;

inline constexpr int64_t kWednesdayNoon = 1710331200;  // 2024-03-13T12:00:00Z
// A stored opponent that any level-1 footman beats: one peasant at the back of its board.
inline constexpr const char* kWeakLog =
    R"({"deploymentList":[{"characterId":"CharacterHumanPeasant","level":1,"x":5,"y":9,"addTime":1.0,"deleteTime":0.0}]})";
inline constexpr const char* kLoginKeySecret = "test-login-key-secret-0123456789abcdef";

inline std::string FixtureTitle() { return std::string(BRELVAK_TEST_DIR) + "/fixtures/title"; }

// The identity key of the test servers' account service (one per test process), and the issuer
// signing with it: the test servers accept its tokens.
inline const std::string& TestIdentityKeyFile() {
    static TempFolder dir;
    static const std::string file = dir.File("identity_issuer.key");
    return file;
}
inline const IdentityTokenIssuer& TestIssuer() {
    static std::unique_ptr<IdentityTokenIssuer> issuer = [] {
        std::string error;
        auto made = IdentityTokenIssuer::LoadOrCreate(TestIdentityKeyFile(), &error);
        if (!made) throw std::runtime_error(error);
        return made;
    }();
    return *issuer;
}
// A token of the accepted test issuer for `id`, valid for `seconds` from `now`.
inline std::string IdentityTokenFor(const std::string& id, int64_t now, int64_t seconds = 300) {
    return TestIssuer().Issue(id, now + seconds);
}
inline std::shared_ptr<const IdentityTokenVerifier> KeysOf(std::initializer_list<const IdentityTokenIssuer*> issuers) {
    auto keys = std::make_shared<IdentityTokenVerifier>();
    for (const IdentityTokenIssuer* issuer : issuers) keys->AddPublicKeyPem(issuer->PublicKeyPem(), nullptr);
    return keys;
}

inline ServiceSettings TestSettings() {
    ServiceSettings s;
    s.identityKeys = KeysOf({&TestIssuer()});
    s.loginKeySecret = kLoginKeySecret;
    s.sessionRatePerSecond = 0;
    s.addressRatePerSecond = 0;
    return s;
}

// Argon2id at its least cost, so that tests create and sign in to accounts quickly.
inline PlatformAccountService::Options FastAccountOptions() {
    PlatformAccountService::Options o;
    o.opsLimit = 1;
    o.memLimit = 8192;
    o.attemptBurst = 1000;
    return o;
}

struct Answer {
    int status = 0;
    json body;
    const json& data() const { return body.at("data"); }
};

// Each thread keeps one keep-alive connection to the server it talks to.
struct ThreadClient {
    std::unique_ptr<httplib::Client> client;
    int port = 0;
};
inline ThreadClient& ThisThreadsClient() {
    thread_local ThreadClient c;
    return c;
}
inline void DropThisThreadsClient() { ThisThreadsClient() = ThreadClient{}; }

inline Answer Post(int port, const std::string& path, const std::string& body, const std::string& ticket = "") {
    auto& client = ThisThreadsClient().client;
    int& clientPort = ThisThreadsClient().port;
    if (!client || clientPort != port) {
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_tcp_nodelay(true);
        client->set_keep_alive(true);
        client->set_read_timeout(60, 0);
        client->set_write_timeout(60, 0);
        clientPort = port;
    }
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    auto res = client->Post(path, headers, body, "application/json");
    if (!res) {
        fprintf(stderr, "http error %d\n", int(res.error()));
        client.reset();
        return {0, json()};
    }
    return {res->status, json::parse(res->body, nullptr, false)};
}

class ServerHarness {
public:
    explicit ServerHarness(ServiceSettings settings = TestSettings(), const std::string& titleDir = FixtureTitle(),
                           const std::function<void(HttpFront::Options&)>& frontOptions = {})
        : clock(kWednesdayNoon), store(dir.File("server.db")) {
        std::string error;
        auto loaded = TitleConfig::Load(titleDir, &error);
        if (!loaded) throw std::runtime_error("fixture title: " + error);
        title = std::move(*loaded);
        storage = store.Open();
        service = std::make_unique<GameService>(*storage, title, clock, settings);
        accounts = AccountServiceHost::Open({TestIdentityKeyFile(), dir.File("platform_accounts.db")}, clock, FastAccountOptions(), &error);
        if (!accounts) throw std::runtime_error(error);
        service->HostAccountService(&accounts->Service());
        HttpFront::Options options;
        options.threads = 96;
        options.maxBodyBytes = settings.maxBodyBytes;
        // Tests fight battles of their own between calls, for seconds on a loaded machine: a
        // keep-alive connection the server closed meanwhile would race the client's next request.
        options.keepAliveMs = 120000;
        if (frontOptions) frontOptions(options);
        front = std::make_unique<HttpFront>(*service, options);
        if (!front->Bind("127.0.0.1", 0, &error)) throw std::runtime_error(error);
        front->Start();
    }
    ~ServerHarness() {
        DropThisThreadsClient();  // the server waits for open keep-alive connections when it stops
        front->Stop();
        front.reset();
        service.reset();
        accounts.reset();
        storage.reset();
    }

    int Port() const { return front->Port(); }
    Answer Call(const std::string& op, const json& body, const std::string& ticket = "") {
        return Post(Port(), "/v1/" + op, body.dump(), ticket);
    }
    // Signs in a guest and returns the session ticket.
    std::string SignIn(const std::string& deviceId, std::string* playerId = nullptr) {
        Answer a = Call("SignInWithDeviceId", {{"deviceId", deviceId}, {"createAccount", true}});
        if (a.status != 200) throw std::runtime_error("sign-in failed: " + a.body.dump());
        if (playerId) *playerId = a.data()["playerId"];
        return a.data()["sessionTicket"];
    }
    Answer Fn(const std::string& ticket, const std::string& name, const json& args = json::object()) {
        return Call("CallServerFunction", {{"functionName", name}, {"functionParameter", args}, {"generatePlayStreamEvent", true}}, ticket);
    }
    // The same server function through the service core in this thread, without HTTP.
    Answer CoreFn(const std::string& ticket, const std::string& name, const json& args = json::object()) {
        json body = {{"functionName", name}, {"functionParameter", args}, {"generatePlayStreamEvent", true}};
        ServiceResponse r = service->Handle({"CallServerFunction", body.dump(), ticket, "core"});
        return {r.status, json::parse(r.body, nullptr, false)};
    }
    // Gives the account a stored play log (JSON text), and a rating when one is given, so that
    // gameStart hands the log out as the opponent of players rated near it.
    void StoreOpponentLog(const std::string& ticket, const std::string& logJson, std::optional<int> elo = std::nullopt) {
        int64_t id = AccountIdOf(ticket);
        storage->Write([&](StoreTransaction& tx) {
            RatingRecord r = tx.GetRating(id).value_or(RatingRecord{id, 1500});
            if (elo) r.elo = *elo;
            r.hasPlayLog = true;
            tx.PutRating(r);
            tx.StorePlayLog(id, StringCompressor::CompressString(logJson), clock.Now());
            return true;
        });
    }
    json Balances(const std::string& ticket) { return Call("ReadInventory", json::object(), ticket).data()["virtualCurrency"]; }
    json ReadOnly(const std::string& ticket) { return Call("ReadPlayerReadOnlyData", json::object(), ticket).data()["readOnlyData"]; }
    // The store's own view of one account, by its public id.
    int64_t AccountIdOf(const std::string& ticket) {
        int64_t id = 0;
        storage->Read([&](StoreTransaction& tx) { id = tx.FindSession(Credentials::TicketHash(ticket), clock.Now()).value_or(0); });
        return id;
    }
    std::vector<LedgerEntry> Ledger(const std::string& ticket) {
        int64_t id = AccountIdOf(ticket);
        std::vector<LedgerEntry> out;
        storage->Read([&](StoreTransaction& tx) { out = tx.Ledger(id); });
        return out;
    }

    TempFolder dir;
    ManualClock clock;
    TestStore store;  // store.url: the --db of this server's store
    TitleConfig title;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<AccountServiceHost> accounts;  // the platform account service beside the game's
    std::unique_ptr<GameService> service;
    std::unique_ptr<HttpFront> front;
};

}  // namespace harness
