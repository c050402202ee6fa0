// What operators rely on, over HTTP against the real front: /health and /metrics, the access log,
// forwarded addresses from trusted proxies, logout, and a store that stops keeping writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "ReadOnlyFiles.h"
#include "ServerHarness.h"
#include "platform/Log.h"
#include "server/AccountOperations.h"
#include "server/RateLimiter.h"
#include "server/RequestMetrics.h"
#include "server/TrustedProxies.h"

using namespace harness;

namespace {

// A status of 0 means no HTTP answer arrived at all, which no real response can produce, so a
// refused connection fails a status check instead of passing as some server answer.
struct HttpAnswer {
    int status = 0;
    std::string body;
};

// The client lives only for this call, so its connection is open while the server builds the
// answer and closes on return. The open connection count in the metrics test depends on that. No
// ticket is sent.
HttpAnswer Get(int port, const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get(path);
    if (!res) return {};
    return {res->status, res->body};
}

// A POST with its own headers on a fresh connection.
int PostWithHeaders(int port, const std::string& op, const json& body, httplib::Headers headers) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Post("/v1/" + op, headers, body.dump(), "application/json");
    // As in Get, 0 stands for no answer, so a lost connection is never taken for a 404 or 429.
    return res ? res->status : 0;
}

// Counts lines, not occurrences: each comparison adds 0 or 1, so a line holding the fragment twice
// counts once. Callers clear the log first so that earlier lines do not add to the number.
int CountLogLines(const std::string& fragment) {
    int n = 0;
    for (const Log::Line& line : Log::Lines()) n += line.text.find(fragment) != std::string::npos;
    return n;
}

}  // namespace

TEST(Operating, MetricsCountRequestsByOperationAndStatusWithLatencyAndConnections) {
    ServerHarness server;
    std::string ticket = server.SignIn("device-1");
    ASSERT_EQ(server.Call("ReadInventory", json::object(), ticket).status, 200);
    ASSERT_EQ(server.Call("ReadInventory", json::object(), ticket).status, 200);
    ASSERT_EQ(server.Call("ReadInventory", json::object(), "not-a-ticket").status, 401);
    // A name the server does not know is counted under the label "unknown", so clients cannot grow
    // the metrics by inventing operation names.
    ASSERT_EQ(server.Call("NoSuchOperation", json::object()).status, 404);

    HttpAnswer metrics = Get(server.Port(), "/metrics");
    ASSERT_EQ(metrics.status, 200);
    // Request totals are split by status but durations are not: the two 200s and the one 401 of
    // ReadInventory give 3 in its histogram. The +Inf bucket holds every request, so it equals the
    // count.
    for (const char* line : {"brelvak_requests_total{operation=\"SignInWithDeviceId\",status=\"200\"} 1\n",
                             "brelvak_requests_total{operation=\"ReadInventory\",status=\"200\"} 2\n",
                             "brelvak_requests_total{operation=\"ReadInventory\",status=\"401\"} 1\n",
                             "brelvak_requests_total{operation=\"unknown\",status=\"404\"} 1\n",
                             "brelvak_request_duration_seconds_bucket{operation=\"ReadInventory\",le=\"+Inf\"} 3\n",
                             "brelvak_request_duration_seconds_count{operation=\"ReadInventory\"} 3\n",
                             "# TYPE brelvak_request_duration_seconds histogram\n", "brelvak_storage_errors_total 0\n"})
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
    // this thread's keep-alive connection and the one asking for the metrics were open
    const std::string gauge = "# TYPE brelvak_open_connections gauge\nbrelvak_open_connections ";
    // The searched text runs through the TYPE line up to the space before the sample, so the
    // number starts right behind it and stoi stops at the line's end. The check for npos must come
    // before the substr that relies on it.
    size_t at = metrics.body.find(gauge);
    ASSERT_NE(at, std::string::npos) << metrics.body;
    EXPECT_EQ(std::stoi(metrics.body.substr(at + gauge.size())), 2);
    DropThisThreadsClient();
    // The server notices a closed connection on its own threads some time later, so the gauge is
    // polled for up to 1000 times 5 ms, about five seconds, instead of being read once.
    for (int i = 0; i < 1000 && server.service->Metrics().openConnections.load() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.service->Metrics().openConnections.load(), 0) << "closed connections are not counted";
    // buckets are cumulative: each count is at least the one before
    std::istringstream lines(metrics.body);
    // Only lines that begin with the ReadInventory bucket prefix are read, taking the number after
    // the last space. The final check for 3 also proves that such lines were found, since previous
    // would otherwise still be 0.
    int64_t previous = 0;
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("brelvak_request_duration_seconds_bucket{operation=\"ReadInventory\"", 0) == 0) {
            int64_t n = std::stoll(l.substr(l.rfind(' ') + 1));
            EXPECT_GE(n, previous) << l;
            previous = n;
        }
    EXPECT_EQ(previous, 3);
}

// Requests answered on many threads at once (IO threads and workers) all count, each exactly once.
TEST(Operating, MetricsRecordedOnManyThreadsAtOnceAddUp) {
    RequestMetrics metrics;
    std::vector<std::thread> threads;
    // Odd t records ReadInventory and even t the other operation, 12 threads each. Of 500 calls,
    // the 100 where i is a multiple of 5 are 401s and 400 are 200s. The thread number is captured
    // by value because the loop goes on changing it.
    for (int t = 0; t < 24; ++t)
        threads.emplace_back([&metrics, t] {
            for (int i = 0; i < 500; ++i) metrics.Record(t % 2 ? "ReadInventory" : "ReadPlayerReadOnlyData", i % 5 ? 200 : 401, 0.002);
        });
    // All threads must be joined before the counts are read, and before metrics, which they hold
    // by reference, goes out of scope.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(metrics.Count("ReadInventory", 200), 12 * 400);
    EXPECT_EQ(metrics.Count("ReadPlayerReadOnlyData", 401), 12 * 100);
    std::string text;
    metrics.AppendPrometheusText(text);
    // Each call took 0.002 s, which is above the 0.001 bound and below 0.0025, so the first bucket
    // stays 0 and the second holds all 12 * 500 = 6000. The 401s are 12 * 100 = 1200.
    for (const char* line : {"brelvak_requests_total{operation=\"ReadInventory\",status=\"401\"} 1200\n",
                             "brelvak_request_duration_seconds_bucket{operation=\"ReadInventory\",le=\"0.001\"} 0\n",
                             "brelvak_request_duration_seconds_bucket{operation=\"ReadInventory\",le=\"0.0025\"} 6000\n",
                             "brelvak_request_duration_seconds_count{operation=\"ReadPlayerReadOnlyData\"} 6000\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(Operating, HealthAndMetricsCanMoveOffTheApiAddress) {
    ServerHarness server(TestSettings(), FixtureTitle(), [](HttpFront::Options& o) { o.serveAdmin = false; });
    EXPECT_EQ(Get(server.Port(), "/health").status, 404);
    EXPECT_EQ(Get(server.Port(), "/metrics").status, 404);
    // A second front over the same service, with the API switched off and serveAdmin left at its
    // default, which the 200 answers below need. Port 0 lets the system pick a free port, so
    // Port() is asked only after Bind.
    HttpFront::Options adminOnly;
    adminOnly.serveApi = false;
    HttpFront admin(*server.service, adminOnly);
    std::string error;
    ASSERT_TRUE(admin.Bind("127.0.0.1", 0, &error)) << error;
    admin.Start();
    EXPECT_EQ(Get(admin.Port(), "/health").status, 200);
    EXPECT_EQ(Get(admin.Port(), "/metrics").status, 200);
    EXPECT_EQ(PostWithHeaders(admin.Port(), "SignInWithDeviceId", {{"deviceId", "d"}, {"createAccount", true}}, {}), 404);
    admin.Stop();
}

// The file deleted under a running server: nothing more may be acknowledged into it.
TEST(Operating, ADeletedDatabaseTurnsHealthTo503AndRefusesWrites) {
    ServerHarness server;
    std::string ticket = server.SignIn("device-1");
    HttpAnswer healthy = Get(server.Port(), "/health");
    EXPECT_EQ(healthy.status, 200);
    EXPECT_EQ(json::parse(healthy.body)["status"], "ok");

    Log::Clear();
    // On Linux a deleted file that is still open can be written as before, so commits would seem
    // to succeed and then vanish with the last handle. The server therefore has to notice the
    // missing name itself.
    std::filesystem::remove(server.dir.File("server.db"));
    HttpAnswer sick = Get(server.Port(), "/health");
    EXPECT_EQ(sick.status, 503);
    EXPECT_EQ(json::parse(sick.body)["status"], "unavailable");
    for (int i = 0; i < 3; ++i) {
        // A new device id each round forces an account to be created, so the sign-in has to write.
        // Together with SetDisplayName that makes two refused writes a round.
        Answer signIn = server.Call("SignInWithDeviceId", {{"deviceId", "new-" + std::to_string(i)}, {"createAccount", true}});
        EXPECT_EQ(signIn.status, 500) << signIn.body;
        EXPECT_EQ(signIn.body["error"], "storage_failure");
        EXPECT_EQ(server.Call("SetDisplayName", {{"displayName", "Lost#1000"}}, ticket).status, 500);
    }
    EXPECT_EQ(Get(server.Port(), "/health").status, 503);
    EXPECT_EQ(CountLogLines("was removed or replaced"), 1) << "the fault is logged once per episode";
    EXPECT_EQ(CountLogLines("storage failure"), 0) << "no line per request";
    HttpAnswer metrics = Get(server.Port(), "/metrics");
    // Three rounds of two refused writes give 6 storage errors, and the two /health requests made
    // after the deletion give 2 unhealthy checks. Adding a call above changes these numbers.
    EXPECT_NE(metrics.body.find("brelvak_storage_errors_total 6\n"), std::string::npos) << metrics.body;
    EXPECT_NE(metrics.body.find("brelvak_unhealthy_checks_total 2\n"), std::string::npos) << metrics.body;
}

// The account service's own file deleted under a running server: a new account (or a ticket of a
// sign-in) acknowledged into it would be gone after a restart.
TEST(Operating, ADeletedAccountFileTurnsHealthTo503AndRefusesAccountChanges) {
    ServerHarness server;
    const json known = {{"userName", "Known_1"}, {"password", "correct horse"}};
    ASSERT_EQ(server.Call("PlatformCreateAccount", known).status, 200);
    EXPECT_EQ(Get(server.Port(), "/health").status, 200);

    Log::Clear();
    std::filesystem::remove(server.dir.File("platform_accounts.db"));
    EXPECT_EQ(Get(server.Port(), "/health").status, 503);
    for (int i = 0; i < 3; ++i) {
        Answer created = server.Call("PlatformCreateAccount", {{"userName", "Lost_" + std::to_string(i)}, {"password", "correct horse"}});
        EXPECT_EQ(created.status, 500) << created.body;
        EXPECT_EQ(created.body["error"], "storage_failure");
        Answer signIn = server.Call("PlatformSignIn", known);
        EXPECT_EQ(signIn.status, 500) << "a ticket kept in the lost file: " << signIn.body;
    }
    EXPECT_EQ(Get(server.Port(), "/health").status, 503);
    EXPECT_EQ(CountLogLines("account file"), 1) << "the fault is logged once per episode";
    EXPECT_EQ(server.Call("SignInWithDeviceId", {{"deviceId", "d"}, {"createAccount", true}}).status, 200)
        << "the player store keeps working";
}

// A database that turns read-only under the running server: writes fail cleanly, reads go on,
// /health says 503, the log says it once; a write that commits again ends the episode.
TEST(Operating, AReadOnlyDatabaseGives503AndCleanFailuresLoggedOncePerEpisode) {
    ServerHarness server;
    if (std::string why = ReadOnlyFiles::WhyNotStoppingOpenWriters(server.dir.Path()); !why.empty()) GTEST_SKIP() << why;
    std::string ticket = server.SignIn("device-1");
    ASSERT_EQ(server.Call("WritePlayerData", {{"data", {{"k", "before"}}}}, ticket).status, 200);
    Log::Clear();
    ReadOnlyFiles readOnly({server.dir.File("server.db"), server.dir.File("server.db-wal")});
    ASSERT_TRUE(readOnly.Applied()) << "the flag took on a file of the same folder";
    for (int i = 0; i < 4; ++i) {
        Answer write = server.Call("WritePlayerData", {{"data", {{"k", "during-" + std::to_string(i)}}}}, ticket);
        EXPECT_EQ(write.status, 500) << write.body;
        EXPECT_EQ(write.body["error"], "storage_failure");
        EXPECT_EQ(server.Call("SignInWithDeviceId", {{"deviceId", "new-" + std::to_string(i)}, {"createAccount", true}}).status, 500);
    }
    EXPECT_EQ(Get(server.Port(), "/health").status, 503);
    Answer read = server.Call("ReadInventory", json::object(), ticket);
    EXPECT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(CountLogLines("writes are refused until it answers again"), 1) << "the fault is logged once per episode";

    readOnly.Undo();
    EXPECT_EQ(server.Call("WritePlayerData", {{"data", {{"k", "after"}}}}, ticket).status, 200);
    EXPECT_EQ(Get(server.Port(), "/health").status, 200);
    EXPECT_EQ(CountLogLines("the database answers again"), 1);
    Log::Clear();
    ReadOnlyFiles again({server.dir.File("server.db"), server.dir.File("server.db-wal")});
    EXPECT_EQ(server.Call("WritePlayerData", {{"data", {{"k", "second"}}}}, ticket).status, 500);
    EXPECT_EQ(CountLogLines("writes are refused until it answers again"), 1) << "a new episode is logged again";
}

TEST(Operating, TheAccessLogNamesOperationStatusClientAndPlayerButNoCredential) {
    ServerHarness server(TestSettings(), FixtureTitle(), [](HttpFront::Options& o) { o.accessLog = true; });
    std::string playerId;
    Log::Clear();
    std::string ticket = server.SignIn("secret-device-id", &playerId);
    ASSERT_EQ(server.Call("ReadInventory", json::object(), ticket).status, 200);
    ASSERT_EQ(server.Call("ReadInventory", json::object(), "wrong-ticket").status, 401);
    EXPECT_EQ(CountLogLines("access: POST /v1/SignInWithDeviceId status=200 ms="), 1);
    EXPECT_EQ(CountLogLines("access: POST /v1/ReadInventory status=200 ms="), 1);
    // The two lines are the sign-in and the successful ReadInventory. The sign-in carried no
    // ticket, yet its line names the player it signed in; the 401 has no player and shows a dash.
    EXPECT_EQ(CountLogLines("client=127.0.0.1 player=" + playerId), 2);
    EXPECT_EQ(CountLogLines("access: POST /v1/ReadInventory status=401"), 1);
    EXPECT_EQ(CountLogLines("player=-"), 1);
    for (const std::string& secret : {ticket, std::string("secret-device-id"), std::string("wrong-ticket")})
        EXPECT_EQ(CountLogLines(secret), 0) << "a credential reached the log";
}

TEST(Operating, ForwardedForIsBelievedOnlyFromTrustedProxiesAndTheRateLimitUsesIt) {
    ServiceSettings limited = TestSettings();
    // At 0.001 a second one request takes 1000 seconds to earn back, so each address effectively
    // has two requests for the whole test.
    limited.addressRatePerSecond = 0.001;  // practically no refill during the test
    limited.addressBurst = 2;
    auto signIn = [](int port, const std::string& forwardedFor) {
        httplib::Headers headers;
        if (!forwardedFor.empty()) headers.emplace("X-Forwarded-For", forwardedFor);
        return PostWithHeaders(port, "SignInWithDeviceId", {{"deviceId", "d"}, {"createAccount", true}}, headers);
    };
    {  // behind a trusted proxy every client has its own budget, named by the proxy's last entry
        ServerHarness server(limited, FixtureTitle(), [](HttpFront::Options& o) {
            std::string error;
            // ASSERT_TRUE returns only from this lambda, which must therefore return void; the
            // test itself would carry on with the server.
            ASSERT_TRUE(o.trustedProxies.Add({"127.0.0.1"}, &error)) << error;
        });
        EXPECT_EQ(signIn(server.Port(), "10.0.0.1"), 200);
        EXPECT_EQ(signIn(server.Port(), "6.6.6.6, 10.0.0.1"), 200);  // the client's own claim is not believed
        EXPECT_EQ(signIn(server.Port(), "10.0.0.1"), 429);
        EXPECT_EQ(signIn(server.Port(), "10.0.0.2"), 200);
        EXPECT_EQ(signIn(server.Port(), "10.0.0.2"), 200);
        EXPECT_EQ(signIn(server.Port(), ""), 200);  // the proxy's own requests are its own
    }
    {  // from an untrusted peer the header changes nothing
        ServerHarness server(limited);
        EXPECT_EQ(signIn(server.Port(), "10.0.0.1"), 200);
        EXPECT_EQ(signIn(server.Port(), "10.0.0.2"), 200);
        EXPECT_EQ(signIn(server.Port(), "10.0.0.3"), 429);
    }
}

TEST(Operating, TrustedProxiesWalkTheChainBackToTheFirstUntrustedHop) {
    TrustedProxies proxies;
    std::string error;
    ASSERT_TRUE(proxies.Add({"10.0.0.1", "::1", " 10.0.0.2 "}, &error)) << error;
    struct Case {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    } cases[] = {
        {"10.0.0.1", "", "10.0.0.1"},  // the proxy itself
        {"10.0.0.1", "1.2.3.4", "1.2.3.4"},
        {"10.0.0.1", "9.9.9.9, 1.2.3.4", "1.2.3.4"},   // earlier entries are the client's claims
        {"10.0.0.1", "1.2.3.4, 10.0.0.2", "1.2.3.4"},  // two trusted hops
        {"::1", "2001:db8::1", "2001:db8::1"},
        {"10.0.0.1", "nonsense", "10.0.0.1"},  // a malformed entry: the proxy
        {"10.0.0.1", "1.2.3.4,", "10.0.0.1"},
        {"5.5.5.5", "1.2.3.4", "5.5.5.5"},                      // not a proxy: its claim is ignored
        {"192.168.7.9", "1.2.3.4", "1.2.3.4"},                  // in a trusted IPv4 range
        {"192.169.0.1", "1.2.3.4", "192.169.0.1"},              // just outside it
        {"::ffff:192.168.0.1", "1.2.3.4", "1.2.3.4"},           // the same range, IPv4-mapped
        {"2001:db8:ab::5", "1.2.3.4, 192.168.1.1", "1.2.3.4"},  // an IPv6 range, then an IPv4 one
        {"2001:db9::5", "1.2.3.4", "2001:db9::5"},
        {"172.16.0.1", "1.2.3.4", "1.2.3.4"},  // a /12 cut inside a byte
        {"172.32.0.1", "1.2.3.4", "172.32.0.1"},
    };
    ASSERT_TRUE(proxies.Add({"192.168.0.0/16", "2001:db8::/32", "172.16.0.0/12"}, &error)) << error;
    for (const Case& c : cases) EXPECT_EQ(proxies.ClientOf(c.peer, c.forwardedFor), c.client) << c.peer << " / " << c.forwardedFor;
    // An octet above 255, prefixes longer than 32 and 128 bits, a missing or non-numeric prefix
    // and a missing address are refused, and the error must quote the entry.
    for (const char* bad : {"10.0.0.300", "10.0.0.0/33", "2001:db8::/129", "10.0.0.0/", "10.0.0.0/x", "/8"}) {
        EXPECT_FALSE(proxies.Add({bad}, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

TEST(Operating, FillingTheRateLimiterWithFreshKeysDoesNotResetALimitedKey) {
    RateLimiter limiter(0.001, 2, 1000);
    // Every call uses this one instant, so no budget refills and only eviction can make a refused
    // key pass again.
    auto now = RateLimiter::Clock::now();
    EXPECT_TRUE(limiter.AllowAt("attacker", now));
    EXPECT_TRUE(limiter.AllowAt("attacker", now));
    EXPECT_FALSE(limiter.AllowAt("attacker", now));
    for (int round = 0; round < 5; ++round) {
        // The 999 fresh keys and the limited one exactly fill the 1000 places. The refused call
        // after each round still counts as a use, so the next round pushes out the older fresh
        // keys instead.
        for (int i = 0; i < 999; ++i) limiter.AllowAt("fresh-" + std::to_string(round) + "-" + std::to_string(i), now);
        EXPECT_FALSE(limiter.AllowAt("attacker", now)) << "round " << round;
        EXPECT_LE(limiter.Size(), 1000u);
    }
    // a key left alone while the limiter fills up is the one dropped, and starts afresh
    for (int i = 0; i < 1000; ++i) limiter.AllowAt("other-" + std::to_string(i), now);
    EXPECT_TRUE(limiter.AllowAt("attacker", now));
}

TEST(Operating, LogoutEndsOnlyTheCallersSession) {
    ServerHarness server;
    std::string first = server.SignIn("device-1");
    // Signing in again on the same device opens a second session beside the first instead of
    // replacing it.
    std::string second = server.SignIn("device-1");
    Answer out = server.Call("Logout", json::object(), first);
    EXPECT_EQ(out.status, 200) << out.body;
    EXPECT_EQ(server.Call("ReadInventory", json::object(), first).status, 401);
    EXPECT_EQ(server.Call("Logout", json::object(), first).status, 401);
    EXPECT_EQ(server.Call("ReadInventory", json::object(), second).status, 200);
}

TEST(Operating, AnAccountKeepsABoundedNumberOfSessions) {
    ServerHarness server;
    std::vector<std::string> tickets;
    // Two sign-ins beyond the limit must push out exactly two sessions, the ones that expire
    // first: tickets 0 and 1. The clock step gives each a different expiry, so which ones go is
    // certain.
    for (int64_t i = 0; i < AccountOperations::kMaxSessionsPerAccount + 2; ++i) {
        tickets.push_back(server.SignIn("device-1"));
        server.clock.Advance(1);  // later sign-ins expire later
    }
    EXPECT_EQ(server.Call("ReadInventory", json::object(), tickets[0]).status, 401);
    EXPECT_EQ(server.Call("ReadInventory", json::object(), tickets[1]).status, 401);
    for (size_t i = 2; i < tickets.size(); ++i) EXPECT_EQ(server.Call("ReadInventory", json::object(), tickets[i]).status, 200) << i;
    // sessions that expire together: the newest is always kept
    for (int i = 0; i < 40; ++i) {
        // The clock stands still here, so expiry alone cannot tell the new session from the old
        // ones. Each ticket is tried at once because a later sign-in may push it out.
        std::string newest = server.SignIn("device-2");
        ASSERT_EQ(server.Call("ReadInventory", json::object(), newest).status, 200) << i;
    }
}
