// Throughput of several servers on one PostgreSQL database. 64 clients over loopback, each with an
// account of its own, run gameStart + gameComplete of sandbox battles carrying a play log of about
// 8 KB: against one brelvak-server on SQLite, one on PostgreSQL (direct), and local clusters
// (`scripts/cluster.sh`: PostgreSQL primary and replica, N servers, HAProxy) of 1, 2 and 4 servers
// through the proxy. Each part is skipped with a line when PostgreSQL or HAProxy is missing.
// Prints "name value unit" lines.
#include <httplib.h>

#include <fmt/format.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "data/StringCompressor.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Each client is one thread with one connection; the number also sizes the latch and the
// per-client vectors of Drive.
constexpr int kClients = 64;
constexpr double kSeconds = 5.0;
// The single servers of main listen on kPort + 60 and kPort + 61, so 18760 and 18761: changing
// this moves them too.
constexpr int kPort = 18700;  // the cluster's proxy; its parts use the ports just above

// The scripts folder is looked up under this path. BRELVAK_CONTENT_DIR must not end in a slash, or
// parent_path would give the content folder itself.
const fs::path kRoot = fs::path(BRELVAK_CONTENT_DIR).parent_path();

// Follows the link to the running executable, so the result does not depend on the working
// directory; brelvak-server has to lie in the same folder.
fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The fixed seed gives every run the same log. The 80 deployments alternate archer (even i) and
// footman (odd i), added every half second from 0 to 39.5. At some 95 bytes each they make up the
// 8 KB, which is the size of the JSON text before compression.
std::string PlayLog() {
    json list = json::array();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> tile(0, 19), level(1, 12);
    for (int i = 0; i < 80; ++i)
        list.push_back({{"characterId", i % 2 ? "CharacterHumanFootMan" : "CharacterElfArcher"},
                        {"level", level(rng)},
                        {"x", tile(rng)},
                        {"y", tile(rng)},
                        {"addTime", 0.5 * i},
                        {"deleteTime", 0.0}});
    return StringCompressor::CompressString(json{{"playerName", ""}, {"playerElo", 0}, {"playerRank", 0}, {"deploymentList", list}}.dump());
}

// Mode 1 is a battle the server does not fight again, so the time measured is that of the requests
// and the database, not of a simulation. The log is passed in its compressed form.
json Report(const std::string& log) {
    return {{"fightResultMode", 1},          {"fightCampaignType", -1},
            {"fightCurrentCampaignIdx", -1}, {"fightResultProgressTutorial", 0},
            {"fightResultProgressHuman", 0}, {"fightResultProgressMonster", 0},
            {"fightResultDidWin", false},    {"fightResultEnemyElo", 1500},
            {"fightResultPlayLog", log}};
}

struct Measured {
    double tps = 0;           // gameStart + gameComplete pairs per second
    double p50 = 0, p99 = 0;  // milliseconds of one pair
    // A pair that fails at either call counts once here and appears neither in pairs nor in the
    // latencies.
    int64_t failures = 0;
    int64_t pairs = 0;
    // CPU seconds the database, the servers and the proxy spent meanwhile
    double databaseCpu = 0, serverCpu = 0, proxyCpu = 0;
};

// CPU seconds (user + system) of every process of this machine with the command name `name`.
double CpuSecondsOf(const std::string& name) {
    double ticks = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        // Entries such as "self" or "meminfo" are not processes. The cast matters because isdigit
        // is undefined for negative char values.
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
        std::FILE* f = std::fopen((entry.path() / "stat").c_str(), "r");
        // A process can end between the listing and the opening; it is then left out.
        if (!f) continue;
        char line[1024] = {0};
        size_t n = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        std::string stat(line, n);
        // "pid (comm) state ppid ...": utime and stime are the 14th and 15th fields
        size_t open = stat.find('('), close = stat.rfind(')');
        // The command name may itself contain spaces or parentheses, hence the first '(' and the
        // last ')'. The match is exact, and Linux keeps only 15 characters of a name:
        // "brelvak-server" has 14 and fits, a longer one would never match.
        if (open == std::string::npos || close == std::string::npos || stat.substr(open + 1, close - open - 1) != name) continue;
        // Skipping ") " makes the state the first word read. It is field 3, which is why the loop
        // counts from 3.
        std::istringstream rest(stat.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::atof(field.c_str());
            if (i == 15) stime = std::atof(field.c_str());
        }
        ticks += utime + stime;
    }
    // With 100 ticks a second, for example, 250 ticks are 2.5 s.
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Takes a copy, since sorting would reorder the caller's values. It picks one value without
// interpolating: of 40 values, p = 0.5 gives index 20, the 21st smallest. The min keeps p = 1
// inside the vector.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// 64 clients against http://127.0.0.1:port for kSeconds, after each signed in.
Measured Drive(int port, const std::string& tag) {
    const std::string log = PlayLog();
    // Both bodies are built once and shared read-only, so that the clients spend no processor time
    // on JSON while the servers are measured.
    const std::string start = json{{"functionName", "gameStart"}, {"functionParameter", {{"shouldReturnJson", false}}}}.dump();
    const std::string complete = json{{"functionName", "gameComplete"}, {"functionParameter", Report(log)}}.dump();
    // Each thread writes only the slot of its own client, so no lock is needed; the slots are read
    // after the join.
    std::vector<std::vector<double>> latencies(kClients);
    std::vector<int64_t> failures(kClients, 0);
    std::atomic<bool> stop{false};
    // The one extra place is for the calling thread: nobody starts a pair, and the clock does not
    // start, before every client is through with signing in.
    std::latch ready(kClients + 1);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_tcp_nodelay(true);
            client.set_keep_alive(true);
            client.set_read_timeout(30, 0);
            std::string ticket;
            // After 20 tries without a ticket the client goes on with an empty one. It must still
            // reach the latch, or all the others would wait forever.
            for (int attempt = 0; attempt < 20 && ticket.empty(); ++attempt) {
                auto r = client.Post("/v1/SignInWithDeviceId",
                                     json{{"deviceId", tag + "-" + std::to_string(c)}, {"createAccount", true}}.dump(), "application/json");
                if (r && r->status == 200) ticket = json::parse(r->body)["data"]["sessionTicket"];
            }
            httplib::Headers auth{{"Authorization", "Bearer " + ticket}};
            ready.arrive_and_wait();
            // The flag is looked at between pairs only, so a pair under way at the end is still
            // finished and counted.
            while (!stop) {
                auto begun = Clock::now();
                auto a = client.Post("/v1/CallServerFunction", auth, start, "application/json");
                bool ok = a && a->status == 200;
                if (ok) {
                    auto b = client.Post("/v1/CallServerFunction", auth, complete, "application/json");
                    ok = b && b->status == 200;
                }
                if (!ok) {
                    ++failures[size_t(c)];
                    continue;
                }
                latencies[size_t(c)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
            }
        });
    ready.arrive_and_wait();
    // The counters grow from the start of each process, so they are read after the sign-ins and
    // subtracted later; what came before stays out of the figures.
    const double database0 = CpuSecondsOf("postgres"), server0 = CpuSecondsOf("brelvak-server"), proxy0 = CpuSecondsOf("haproxy");
    auto begun = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    stop = true;
    for (auto& t : threads) t.join();
    // Taken after the join, because the last pairs end after the stop flag is set: their time
    // belongs to the divisor just as they belong to the count.
    double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    std::vector<double> all;
    Measured m;
    for (int c = 0; c < kClients; ++c) {
        all.insert(all.end(), latencies[size_t(c)].begin(), latencies[size_t(c)].end());
        m.failures += failures[size_t(c)];
    }
    m.pairs = int64_t(all.size());
    m.tps = double(all.size()) / seconds;
    // Only living processes can be read, so the caller must keep the servers, database and proxy
    // running until Drive returns. Stopping them earlier would take their time out of the
    // difference.
    m.databaseCpu = CpuSecondsOf("postgres") - database0;
    m.serverCpu = CpuSecondsOf("brelvak-server") - server0;
    m.proxyCpu = CpuSecondsOf("haproxy") - proxy0;
    m.p50 = Percentile(all, 0.5);
    m.p99 = Percentile(all, 0.99);
    return m;
}

void Print(const std::string& name, const Measured& m) {
    std::printf("%s %.0f pairs/s\n", name.c_str(), m.tps);
    std::printf("%s_p99 %.1f ms\n", name.c_str(), m.p99);
    if (m.failures) std::printf("%s_failures %lld requests\n", name.c_str(), static_cast<long long>(m.failures));
    // where the machine's time went: per pair, in each part (what limits the throughput when the
    // parts together fill every core)
    if (m.pairs > 0) {
        // Turns CPU seconds into milliseconds per pair: 10 s over 20,000 pairs are 10 * 1000 /
        // 20,000 = 0.5 ms.
        const double per = 1000.0 / double(m.pairs);
        // A part that used no time gets no line, such as the proxy when a server is driven
        // directly.
        if (m.databaseCpu > 0) std::printf("%s_database_cpu_ms_per_pair %.3f ms\n", name.c_str(), m.databaseCpu * per);
        std::printf("%s_server_cpu_ms_per_pair %.3f ms\n", name.c_str(), m.serverCpu * per);
        if (m.proxyCpu > 0) std::printf("%s_proxy_cpu_ms_per_pair %.3f ms\n", name.c_str(), m.proxyCpu * per);
    }
}

// Gives the exit code of the command, or -1 when the shell could not be started or was ended by a
// signal. Callers compare with 0 only.
int Shell(const std::string& command) {
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// One brelvak-server process on `db`, stopped with the object.
class ServerProcess {
public:
    ServerProcess(const std::string& db, int port) {
        // The child prepares its strings after the fork, which needs a process without other
        // running threads; Drive has joined its own by the time the next server starts.
        pid_ = fork();
        if (pid_ == 0) {
            std::string server = (BuildDir() / "brelvak-server").string(), listen = "127.0.0.1:" + std::to_string(port);
            freopen("/dev/null", "w", stderr);
            // The limits and the access log are off here just as in the clusters of main; the
            // results are comparable only while both sets of options agree.
            execl(server.c_str(), server.c_str(), "--db", db.c_str(), "--listen", listen.c_str(), "--session-rate", "0", "--address-rate",
                  "0", "--no-access-log", nullptr);
            // Not exit(): that would flush the child's copy of the parent's output buffer and
            // print lines twice.
            _exit(127);
        }
        // Returns at the first healthy answer. With 200 tries 100 ms apart it waits about 20 s for
        // a slow start.
        for (int i = 0; i < 200; ++i) {
            httplib::Client probe("127.0.0.1", port);
            auto r = probe.Get("/health");
            if (r && r->status == 200) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~ServerProcess() {
        kill(pid_, SIGTERM);
        // Waiting for the end lets the caller stop the database or remove the folder right
        // afterwards.
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_;
};

// A million rated players in the database; the top ten and the row of a player in the middle,
// read over HTTP: milliseconds per read (median of 40).
void LeaderboardAtAMillion(const std::string& socketFolder, int port) {
    std::string psql = "psql -q -h '" + socketFolder + "' -p 5432 -U brelvak -d postgres -c ";
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    auto signIn = client.Post("/v1/SignInWithDeviceId", R"({"deviceId":"ladder-probe","createAccount":true})", "application/json");
    if (!signIn || signIn->status != 200) return;
    std::string ticket = json::parse(signIn->body)["data"]["sessionTicket"];
    std::string playerId = json::parse(signIn->body)["data"]["playerId"];
    // The double quotes are for the shell, the single ones for SQL. The ratings run from 1000 to
    // 2000: 7919 and 1001 share no factor, so consecutive ids scatter over all values (id 1 gives
    // 1912, id 2 gives 1823). The probe's 1500 thus lies in the middle.
    std::string fill =
        "\"INSERT INTO accounts(player_id, display_name, created_at) SELECT 'bulk' || g, 'Bulk' || g || '#0000', 0 FROM "
        "generate_series(1, 1000000) g; "
        "INSERT INTO ratings(account_id, elo, reached_seq, games, has_play_log) SELECT id, 1000 + (id * 7919) % 1001, "
        "nextval('rating_seq'), 1, "
        "false FROM accounts WHERE player_id LIKE 'bulk%'; "
        "UPDATE ratings SET elo = 1500 WHERE account_id = (SELECT id FROM accounts WHERE player_id = '" +
        playerId + "');\"";
    // VACUUM needs a call of its own, because psql runs several statements given in one -c as a
    // single transaction, where VACUUM is refused.
    if (Shell(psql + fill + " >/dev/null") != 0 || Shell(psql + "'VACUUM ANALYZE' >/dev/null") != 0) return;
    httplib::Headers auth{{"Authorization", "Bearer " + ticket}};
    // One failed read ends the series with -1, which is then printed in place of a time.
    auto median = [&](const std::string& op, const std::string& body) {
        std::vector<double> ms;
        for (int i = 0; i < 40; ++i) {
            auto begun = Clock::now();
            auto r = client.Post("/v1/" + op, auth, body, "application/json");
            if (!r || r->status != 200) return -1.0;
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
        }
        return Percentile(ms, 0.5);
    };
    std::printf("pg_leaderboard_top10_1m_players %.2f ms\n",
                median("ReadLeaderboard", R"({"statisticName":"mmr_elo","startPosition":0,"maxResultsCount":10})"));
    std::printf("pg_leaderboard_around_player_1m_players %.2f ms\n",
                median("ReadLeaderboardAroundPlayer", R"({"statisticName":"mmr_elo","maxResultsCount":1})"));
}

}  // namespace

int main() {
    const TempFolder workFolder("brelvak-bench-cluster");
    const std::string work = workFolder.Path().string();
    // PostgreSQL refuses to run as root, so its processes may belong to another user who has to
    // write here.
    fs::permissions(work, fs::perms::all, fs::perm_options::add);
    const std::string pg = (kRoot / "scripts/pg-local.sh").string();
    const std::string cluster = "BRELVAK_BUILD_DIR='" + BuildDir().string() + "' bash '" + (kRoot / "scripts/cluster.sh").string() + "'";

    // The inner block ends the server before anything else is measured, so it takes no processor
    // time from the later parts.
    Measured sqlite;
    {
        ServerProcess server("sqlite:" + work + "/bench.db", kPort + 60);
        sqlite = Drive(kPort + 60, "sqlite");
    }
    Print("sqlite_gamecomplete_tps", sqlite);

    if (Shell(pg + " bin >/dev/null 2>&1") != 0) {
        std::printf("pg_gamecomplete_tps skipped: PostgreSQL is not installed (scripts/deps.sh cluster)\n");
        return 0;
    }
    // Stays empty when the database cannot be set up or started; its lines are then left out and
    // the cluster part still runs.
    std::optional<Measured> single;
    {
        const std::string folder = work + "/pg";
        if (Shell(pg + " init '" + folder + "' socket >/dev/null && " + pg + " start '" + folder + "'") == 0) {
            {
                // A host that is a path makes libpq connect through the Unix socket in that
                // folder.
                ServerProcess server("postgresql://brelvak@/postgres?host=" + folder + "&port=5432", kPort + 61);
                single = Drive(kPort + 61, "pg");
                // Runs after Drive, so that the million extra rows do not weigh on the throughput
                // figure.
                LeaderboardAtAMillion(folder, kPort + 61);
            }
            Shell(pg + " stop '" + folder + "'");
        }
    }
    if (single) {
        Print("pg_gamecomplete_tps", *single);
        std::printf("pg_over_sqlite_gamecomplete %.2f ratio\n", sqlite.tps > 0 ? single->tps / sqlite.tps : 0.0);
    }

    if (Shell("command -v haproxy >/dev/null") != 0) {
        std::printf("cluster_gamecomplete_tps skipped: HAProxy is not installed (scripts/deps.sh cluster)\n");
        return 0;
    }
    std::map<int, Measured> byServers;
    for (int servers : {1, 2, 4}) {
        // A fresh folder for each size: no cluster inherits the accounts of the one before.
        const std::string dir = work + "/cluster" + std::to_string(servers);
        // The log lies in the work folder, since the shell opens it before the script runs, when
        // the cluster's own folder may not exist yet.
        std::string up = fmt::format(
            "{} up --servers {} --dir '{}' --port {} -- --session-rate 0 --address-rate 0 --no-access-log > '{}/up.log' 2>&1", cluster,
            servers, dir, kPort, work);
        if (Shell(up) != 0) {
            std::printf("cluster_gamecomplete_tps_%d_servers failed: the cluster did not start\n", servers);
            // A failed start can leave some parts running, which would hold the ports that the
            // next size needs.
            Shell(fmt::format("{} down --dir '{}' >/dev/null 2>&1", cluster, dir));
            continue;
        }
        byServers[servers] = Drive(kPort, "cluster" + std::to_string(servers));
        Shell(fmt::format("{} down --dir '{}' >/dev/null 2>&1", cluster, dir));
        if (servers > 1)
            Print(fmt::format("cluster_gamecomplete_tps_{}_servers", servers), byServers[servers]);
        else
            Print("cluster_gamecomplete_tps_1_server", byServers[servers]);
    }
    // The counts are checked first because operator[] would insert an empty entry for a size that
    // failed. With 1000 pairs/s on one server and 3000 on four, the ratio is 3.00.
    if (byServers.count(1) && byServers.count(4) && byServers[1].tps > 0)
        std::printf("cluster_scaling_4_over_1 %.2f ratio\n", byServers[4].tps / byServers[1].tps);
    // The number of cores belongs to the result: clients, servers, databases and proxy share them,
    // which bounds the scaling.
    std::printf("cluster_cores %u threads\n", std::thread::hardware_concurrency());
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("cluster_load_average %.1f runnable\n", load[0]);  // other work on the machine
    return 0;
}
