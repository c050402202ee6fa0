// Backend throughput and latency. Without re-simulation: 64 concurrent clients over loopback
// against a running server doing gameStart + gameComplete of sandbox battles carrying a play log of
// 4-20 KB (its JSON text; the compressed text form that travels is about a third of that), the same
// function calls run in-process on the storage by as many threads, and sign-ins. With
// re-simulation: typical multiplayer battles and battles of 90 against 90 units fought again on
// every core, 64 clients reporting multiplayer battles with their records over loopback, and the
// server's re-simulation of a battle against the same battle fought in-process. Battles committed
// at their start: 64 clients over loopback committing 90-unit armies against 90-unit opponents and
// completing each match as long after its commit as its battle lasts.
// The HTTP front: ReadPlayerReadOnlyData against a bare HTTP hello server of the HTTP library (the
// floor of a read) at 64 clients; 10,000 idle keep-alive connections held while a normal client
// reads; a normal client's latency while one address keeps 500 slow connections open.
// Prints "name value unit" lines.
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
#include "match/BattleRecord.h"
#include "match/BattleResimulator.h"
#include "match/BattleRules.h"
#include "match/HeadlessBattle.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "server/BattleReferee.h"
#include "server/Credentials.h"
#include "server/GameService.h"
#include "server/HttpFront.h"
#include "server/MatchFunctions.h"
#include "server/ResimPool.h"
#include "server/ServiceClock.h"
#include "server/ServiceContext.h"
#include "server/SqliteStorage.h"
#include "server/TitleConfig.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Measures the backend in phases that run one after another in main, on one storage and one
// GameService. Drive runs a unit of work on many threads at once and Steady runs a single calm
// client; both fill a Run, from which Percentile and the rates are computed at the end. The
// sessions signed in for the first HTTP phase are used again by the later ones, so tickets must
// stay current. IdleHolder is a forked child that must exist before any thread does, and it waits
// on a pipe until its phase comes. The result lines go to standard output, the details and failure
// counts to standard error.
constexpr int kClients = 64;
constexpr double kSeconds = 4.0;

// A play log whose JSON text is about `targetBytes` long, in compressed text form.
std::string MakePlayLog(const TitleConfig& title, size_t targetBytes, std::mt19937& rng, size_t* jsonBytes) {
    // Draws from the caller's generator, so successive logs differ while a fixed seed still gives
    // the same series in each run.
    json list = json::array();
    std::string compressed, text;
    std::uniform_int_distribution<size_t> unit(0, title.units.size() - 1);
    std::uniform_int_distribution<int> tile(0, 19), level(1, 12);
    std::uniform_real_distribution<float> time(0.0f, 55.0f);
    // Four units are added per round and the whole log is written out again to learn its length,
    // so the text passes the target by less than one round's entries. The cap of 2000 entries ends
    // the loop in any case.
    while (text.size() < targetBytes && list.size() < 2000) {
        for (int i = 0; i < 4; ++i) {
            // Kept in a variable because the first unit of each four is removed 1.5 s after it was
            // added: added at 20.0, deleted at 21.5. The other three carry 0.
            float add = time(rng);
            list.push_back({{"characterId", title.units[unit(rng)].characterId},
                            {"level", level(rng)},
                            {"x", tile(rng)},
                            {"y", tile(rng)},
                            {"addTime", add},
                            {"deleteTime", i % 4 == 0 ? add + 1.5f : 0.0f}});
        }
        json log = {{"playerName", ""}, {"playerElo", 0}, {"playerRank", 0}, {"deploymentList", list}};
        text = log.dump();
    }
    *jsonBytes = text.size();
    // The caller gets the compressed text, while jsonBytes reports the length before compression;
    // main prints the mean of both.
    return StringCompressor::CompressString(text);
}

// A sandbox completion: the storage path without a re-simulation.
json Report(const std::string& log, bool won) {
    return {{"fightResultMode", 1},          {"fightCampaignType", -1},
            {"fightCurrentCampaignIdx", -1}, {"fightResultProgressTutorial", 0},
            {"fightResultProgressHuman", 0}, {"fightResultProgressMonster", 0},
            {"fightResultDidWin", won},      {"fightResultEnemyElo", 1500},
            {"fightResultPlayLog", log}};
}

// A typical multiplayer deployment of a fresh account: 25 level-1 units it owns from the start,
// placed over the first 30 s of the deployment.
std::vector<DeployModel> TypicalArmy(int variant) {
    const char* kinds[] = {"CharacterHumanFootMan", "CharacterElfArcher", "CharacterHumanCavalry", "CharacterHumanPeasant"};
    // Matches the kinds by index: 10 + 6 + 4 + 5 = 25 units.
    const int counts[] = {10, 6, 4, 5};
    std::vector<DeployModel> army;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < counts[k]; ++i) {
            // The running number decides place and time. Slot 13 with variant 4 stands at x = 7, y
            // = 6 and is added at 16.6 s; the last, slot 24, comes at 29.8 s. The variant only
            // rotates each row of ten, so no two units share a tile.
            int slot = int(army.size());
            army.push_back({kinds[k], 1, (slot + variant) % 10, 5 + slot / 10, 1.0f + 1.2f * float(slot), 0.0f});
        }
    return army;
}

// A full board of a seasoned player: 90 level-1 units of the kinds every account owns, in rows
// 0-8 (footmen in front), placed over the first 45 s of the deployment; two mixes, whose cost
// (about 940 and 1000) fits the multiplayer limit.
std::vector<DeployModel> FullArmy(int variant) {
    const char* kinds[] = {"CharacterHumanFootMan", "CharacterElfArcher", "CharacterHumanCavalry", "CharacterHumanPeasant"};
    const int mixes[2][4] = {{36, 18, 12, 24}, {45, 25, 10, 10}};
    const int* counts = mixes[variant % 2];
    std::vector<DeployModel> army;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < counts[k]; ++i) {
            int slot = int(army.size());
            army.push_back({kinds[k], 1, (slot + variant) % 10, slot / 10, 1.0f + 0.5f * float(slot), 0.0f});
        }
    return army;
}

// The stored play log of another seasoned player: 90 level-1 units, a human or an orc mix of
// about the same cost as FullArmy, placed over the first 45 s.
MultiplayLogModel FullArmyLog(int variant) {
    MultiplayLogModel log;
    if (variant % 2 == 0) {
        log.deploymentList = FullArmy(variant / 2);
        return log;
    }
    const char* kinds[] = {"CharacterHumanFootMan", "CharacterOrcJavelin", "CharacterOrcHogRider", "CharacterOrcPeon"};
    const int counts[] = {15, 30, 20, 25};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < counts[k]; ++i) {
            int slot = int(log.deploymentList.size());
            log.deploymentList.push_back({kinds[k], 1, (slot + variant) % 10, slot / 10, 1.0f + 0.5f * float(slot), 0.0f});
        }
    return log;
}

// The record of a multiplayer battle that gameStart (its functionResult) handed out.
BattleRecord MultiplayerRecord(const json& start, std::vector<DeployModel> army) {
    BattleRecord r;
    r.simVersion = start.value("sim_version", "");
    r.contentHash = start.value("content_hash", "");
    r.seed = start.value("battle_seed", int64_t(0));
    r.map = start.value("battle_map", 1);
    r.battleType = BattleType::MULTIPLAYER;
    r.deploymentList = std::move(army);
    return r;
}

// Unlike Report, this has mode 2 and carries the compressed battle record instead of a play log.
json ResimReport(const BattleRecord& record) {
    return {{"fightResultMode", 2},          {"fightCampaignType", -1},
            {"fightCurrentCampaignIdx", -1}, {"fightResultProgressTutorial", 0},
            {"fightResultProgressHuman", 0}, {"fightResultProgressMonster", 0},
            {"fightResultDidWin", false},    {"fightResultEnemyElo", 1500},
            {"fightResultPlayLog", ""},      {"fightResultBattleRecord", record.ToCompressed()}};
}

// Gives nothing when the text cannot be decompressed or parsed, and the caller then skips that
// battle.
std::optional<MultiplayLogModel> OpponentOf(const json& start) {
    auto text = StringCompressor::DecompressString(start.value("previous_play_log", ""));
    return text ? MultiplayLogModel::FromJson(*text) : std::nullopt;
}

// Sorts its own copy. The index is held to the last element, so p = 1.0 gives the maximum, which
// main uses for its max figure. No samples give 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// A failed unit of work counts in failures only; it adds neither a latency nor a completion, so
// the rates cover successful work.
struct Run {
    int64_t completed = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
    int64_t failures = 0;
};

// `work(client, i)` is one unit of work; returns the milliseconds to record, or < 0 on failure.
Run Drive(int clients, const std::function<double(int, int64_t)>& work, double seconds = kSeconds) {
    // One Run per thread, written without locks and merged after the joins.
    std::vector<Run> perClient(static_cast<size_t>(clients));
    std::atomic<bool> stop{false};
    // The main thread is counted too, so that its clock starts when every worker is ready and
    // thread creation is not measured.
    std::latch ready(clients + 1);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            ready.arrive_and_wait();
            Run& r = perClient[size_t(c)];
            // The flag is checked only between units: work under way at the stop is finished and
            // counted. The number i also moves on after a failure, so the next try uses other
            // input.
            for (int64_t i = 0; !stop; ++i) {
                double ms = work(c, i);
                if (ms < 0) {
                    ++r.failures;
                    continue;
                }
                r.latenciesMs.push_back(ms);
                ++r.completed;
            }
        });
    ready.arrive_and_wait();
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads) t.join();
    Run total;
    // Taken after the joins to include that last work; a long unit, such as a re-simulated battle,
    // can stretch it well past the requested time.
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (Run& r : perClient) {
        total.completed += r.completed;
        total.failures += r.failures;
        total.latenciesMs.insert(total.latenciesMs.end(), r.latenciesMs.begin(), r.latenciesMs.end());
    }
    return total;
}

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Every connection is a descriptor, on both ends here: the limit is raised as far as allowed.
rlim_t RaiseDescriptorLimit(rlim_t wanted) {
    struct rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Raising the hard limit takes privileges. If it is refused, the soft limit goes up to the
    // hard one instead: with 65536 wanted and a hard limit of 4096, an ordinary user gets 4096.
    if (limit.rlim_max < wanted) {
        struct rlimit raised {
            wanted, wanted
        };
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) return wanted;
    }
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// A blocking TCP connection to 127.0.0.1:port from the loopback address `source`; -1 on failure.
int ConnectFrom(const std::string& source, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    to.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 || connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        // Closed here because the caller gets only -1 and could not release the descriptor.
        close(fd);
        return -1;
    }
    return fd;
}

// MSG_NOSIGNAL turns writing to a closed connection into an error; otherwise SIGPIPE would end the
// process. A partly sent text also counts as failure.
bool SendAll(int fd, const std::string& bytes) { return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }

// Reads one answer with a Content-Length body; false when the connection ends first.
bool ReadAnswer(int fd) {
    std::string got;
    char buffer[4096];
    for (;;) {
        // The answer may arrive in pieces, so everything received so far is examined each time.
        // With the blank line at offset 80 and a length of 15, it is complete at 80 + 4 + 15 = 99
        // bytes. An answer without the length header is taken to have no body.
        size_t end = got.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t at = got.find("Content-Length: ");
            size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 16));
            if (got.size() >= end + 4 + length) return true;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // 0 means the other side closed the connection, a negative value an error.
        if (n <= 0) return false;
        got.append(buffer, size_t(n));
    }
}

// A child process that holds the idle connections (each process has its own descriptor limit).
// Started before any thread: told a port, it opens `count` connections from 100 loopback
// addresses each (the per-address cap), makes one request on each and keeps them open; it says
// how many it holds, and closes them when its pipe closes.
class IdleHolder {
public:
    explicit IdleHolder(int count) {
        // One pipe for each direction: the port goes down, the number of held connections comes
        // back.
        int toChild[2], toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child must drop its copy of the writing end. With it open, its last read would
            // never see the end of the pipe, and the destructor would wait for ever.
            close(toChild[1]);
            close(toParent[0]);
            Serve(toChild[0], toParent[1], count);
            // Leaves at once, so that the child never returns into the parent's main or runs its
            // exit handlers.
            _exit(0);
        }
        close(toChild[0]);
        close(toParent[1]);
        command_ = toChild[1];
        answer_ = toParent[0];
    }
    ~IdleHolder() {
        if (pid_ <= 0) return;
        // Closing the pipe is the signal to stop: the child's read returns 0, it closes its
        // connections and exits, and waitpid collects it.
        close(command_);
        close(answer_);
        waitpid(pid_, nullptr, 0);
    }
    // Opens the connections to `port`; how many are held.
    int Hold(int port) {
        int held = 0;
        // The read blocks until the child has finished opening connections, so the caller can
        // start measuring as soon as this returns. Without a child, or with a broken pipe, the
        // answer is 0.
        if (pid_ <= 0 || write(command_, &port, sizeof port) != sizeof port || read(answer_, &held, sizeof held) != sizeof held) return 0;
        return held;
    }

private:
    static void Serve(int command, int answer, int count) {
        RaiseDescriptorLimit(65536);
        int port = 0;
        // Waits here until Hold sends the port. If the parent closes the pipe without calling
        // Hold, the read returns 0 and the child ends.
        if (read(command, &port, sizeof port) != sizeof port) return;
        std::vector<int> idle;
        const std::string request = "GET /health HTTP/1.1\r\nHost: bench\r\n\r\n";
        for (int i = 0; int(idle.size()) < count && i < count + 1000; ++i) {
            int fd = ConnectFrom(fmt::format("127.0.{}.{}", 10 + i / 100 / 250, 1 + (i / 100) % 250), port);
            if (fd < 0) break;
            // After one answered request the connection is an idle keep-alive one, rather than one
            // still waiting for its first headers.
            if (!SendAll(fd, request) || !ReadAnswer(fd)) {
                close(fd);
                break;
            }
            idle.push_back(fd);
        }
        int held = int(idle.size());
        // Sent even when fewer than count were opened, so the parent is never left waiting and
        // learns the true number.
        if (write(answer, &held, sizeof held) != sizeof held) return;
        char ignored;
        // Keeps the connections open by blocking on the pipe until the parent closes its end.
        while (read(command, &ignored, 1) > 0) {}
        for (int fd : idle) close(fd);
    }

    // Stays -1 when the pipes or the fork fail; Hold and the destructor check it and do nothing
    // then.
    pid_t pid_ = -1;
    int command_ = -1, answer_ = -1;
};

// One keep-alive client of the front reading its read-only data; the milliseconds of each call.
struct Reader {
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;
    Reader(int port, const std::string& ticket, const std::string& source = "") {
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_tcp_nodelay(true);
        client->set_keep_alive(true);
        client->set_read_timeout(60, 0);
        // With a source given, calls come from that loopback address, so the front counts them
        // apart from those of other addresses.
        if (!source.empty()) client->set_interface(source);
        headers = {{"Authorization", "Bearer " + ticket}};
    }
    double Call(const std::string& path = "/v1/ReadPlayerReadOnlyData") {
        auto started = Clock::now();
        auto res = client->Post(path, headers, "{}", "application/json");
        // -1 is the mark for failure that both Drive and Steady expect.
        return res && res->status == 200 ? Ms(started) : -1.0;
    }
};

// A normal client's calls, one after another with `gapMs` between them, for `seconds`.
Run Steady(Reader& reader, double seconds, int gapMs) {
    // The pause between calls keeps the load light, so the latencies tell how the front treats a
    // quiet client. A gap of 2 ms over 3 s allows at most 1500 calls.
    Run run;
    auto start = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        double ms = reader.Call();
        if (ms < 0)
            ++run.failures;
        else
            run.latenciesMs.push_back(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
    run.completed = int64_t(run.latenciesMs.size());
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

// The functionResult of a server function called over `client`; empty unless answered with 200.
std::optional<json> CallFunction(httplib::Client& client, const std::string& ticket, const std::string& name, const json& args) {
    httplib::Headers headers{{"Authorization", "Bearer " + ticket}};
    json body = {{"functionName", name}, {"functionParameter", args}, {"generatePlayStreamEvent", true}};
    auto res = client.Post("/v1/CallServerFunction", headers, body.dump(), "application/json");
    if (!res || res->status != 200) return std::nullopt;
    return json::parse(res->body)["data"]["functionResult"];
}

// The battle as the player's own device fights it: on a thread of the lowest priority, so that the
// clients' fights, which a real game runs elsewhere, take as little as can be from the server's threads.
std::optional<HeadlessBattleResult> FightOnDevice(const BattleRecord& record, const MultiplayLogModel& opponent) {
    std::optional<HeadlessBattleResult> result;
    std::thread device([&] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        std::string error;
        result = BattleResimulator::Run(record, &opponent, &error);
    });
    device.join();
    return result;
}

constexpr size_t kFullArmyUnits = 90;
// Matches each client plays: every one lasts as long as its battle, so a few make the part's time.
constexpr int kCommittedRounds = 2;
constexpr int kStoredOpponents = 32;

// What the matches committed at their start gave.
struct CommittedRun {
    std::vector<double> completeMs;  // each gameComplete, from its sending to its answer
    int64_t failures = 0;
    int64_t otherOpponents = 0;  // matches whose opponent did not field 90 units: played, not timed
    int64_t otherResults = 0;    // answers whose battle_result is not that of the battle fought here
    int64_t battles = 0;         // committed, and so waited for
    double battleSeconds = 0;    // their game time, summed
    double longestBattleSeconds = 0;
    double seconds = 0;  // the whole part
    int64_t serverFights = 0;
    int64_t serverFightMicros = 0;
    int64_t rejected = 0;  // fights the server's pool had no room for
};

// 64 clients over loopback against a server of its own, whose stored opponents all field 90 units
// near the new players' rating (and so do the players' own logs, kept as they complete). Each
// client plays kCommittedRounds matches as the game does: gameStart; gameCommit of its deployment
// when the player presses Ready; gameComplete as long after the commit as the battle lasts in game
// time (its frames at 60 a second), while the game shows it. The client learns that length by
// fighting the battle itself before it commits (FightOnDevice). Only the gameComplete is timed.
std::optional<CommittedRun> PlayCommitted(const TitleConfig& title, const ServiceClock& clock, const ServiceSettings& settings,
                                          const std::filesystem::path& dir, std::string* error) {
    auto storage = SqliteStorage::Open((dir / "committed.db").string(), error);
    if (!storage) return std::nullopt;
    GameService service(*storage, title, clock, settings);
    for (int k = 0; k < kStoredOpponents; ++k) {
        auto a = service.Handle(
            {"SignInWithDeviceId", json{{"deviceId", fmt::format("opponent-{}", k)}, {"createAccount", true}}.dump(), "", "bench"});
        const std::string ticket = json::parse(a.body)["data"]["sessionTicket"];
        const MultiplayLogModel log = FullArmyLog(k);
        const int cost = service.Context().referee.PlacedCost(log);
        storage->Write([&](StoreTransaction& tx) {
            int64_t id = *tx.FindSession(Credentials::TicketHash(ticket), clock.Now());
            RatingRecord rating = tx.GetRating(id).value_or(RatingRecord{id, 1500});
            rating.elo = 1420 + 5 * k;
            rating.hasPlayLog = true;
            rating.logCost = cost;
            tx.PutRating(rating);
            tx.StorePlayLog(id, StringCompressor::CompressString(log.ToJson()), clock.Now());
            return true;
        });
    }
    HttpFront::Options options;  // the server's own keep-alive: a client idle for its battle reconnects
    options.threads = 2 * kClients;
    HttpFront front(service, options);
    if (!front.Bind("127.0.0.1", 0, error)) return std::nullopt;
    front.Start();
    std::vector<std::unique_ptr<httplib::Client>> clients;
    std::vector<std::string> tickets;
    for (int c = 0; c < kClients; ++c) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", front.Port());
        client->set_tcp_nodelay(true);
        client->set_keep_alive(true);
        client->set_read_timeout(60, 0);
        auto res = client->Post("/v1/SignInWithDeviceId",
                                json{{"deviceId", fmt::format("committed-{}", c)}, {"createAccount", true}}.dump(), "application/json");
        if (!res || res->status != 200) {
            *error = "a committing client could not sign in";
            front.Stop();
            return std::nullopt;
        }
        tickets.push_back(json::parse(res->body)["data"]["sessionTicket"]);
        clients.push_back(std::move(client));
    }

    std::vector<CommittedRun> perClient(static_cast<size_t>(kClients));
    std::latch ready(kClients + 1);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            CommittedRun& run = perClient[size_t(c)];
            auto call = [&](const std::string& name, const json& args) {
                return CallFunction(*clients[size_t(c)], tickets[size_t(c)], name, args);
            };
            ready.arrive_and_wait();
            for (int round = 0; round < kCommittedRounds; ++round) {
                auto start = call("gameStart", {{"shouldReturnJson", true}});
                auto opponent = start ? OpponentOf(*start) : std::nullopt;
                if (!opponent) {
                    ++run.failures;
                    continue;
                }
                const bool fullOpponent = opponent->deploymentList.size() == kFullArmyUnits;
                BattleRecord record = MultiplayerRecord(*start, FullArmy(c + round));
                record.result = "";  // not fought yet
                auto fought = FightOnDevice(record, *opponent);
                if (!fought) {
                    ++run.failures;
                    continue;
                }
                const auto committedAt = Clock::now();
                auto commit = call("gameCommit", {{"fightResultBattleRecord", record.ToCompressed()}});
                if (!commit || !commit->value("committed", false)) {
                    ++run.failures;
                    continue;
                }
                const double battleSeconds = double(fought->frames) * double(BattleRules::kFrameStep);
                ++run.battles;
                run.battleSeconds += battleSeconds;
                run.longestBattleSeconds = std::max(run.longestBattleSeconds, battleSeconds);
                std::this_thread::sleep_until(committedAt + std::chrono::duration<double>(battleSeconds));
                record.result = fought->result == "WIN" || fought->result == "LOSE" ? fought->result : "DRAW";
                record.frames = int64_t(fought->frames);
                json report = ResimReport(record);
                report["fightResultDidWin"] = record.result == "WIN";
                report["fightResultEnemyElo"] = start->value("opponent_elo", 0);
                auto started = Clock::now();
                auto done = call("gameComplete", report);
                const double ms = Ms(started);
                if (!done) {
                    ++run.failures;
                    continue;
                }
                if (done->value("battle_result", "") != record.result) ++run.otherResults;
                if (fullOpponent)
                    run.completeMs.push_back(ms);
                else
                    ++run.otherOpponents;
            }
        });
    ready.arrive_and_wait();
    const auto began = Clock::now();
    for (auto& t : threads) t.join();
    CommittedRun total;
    total.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    for (const CommittedRun& r : perClient) {
        total.completeMs.insert(total.completeMs.end(), r.completeMs.begin(), r.completeMs.end());
        total.failures += r.failures;
        total.otherOpponents += r.otherOpponents;
        total.otherResults += r.otherResults;
        total.battles += r.battles;
        total.battleSeconds += r.battleSeconds;
        total.longestBattleSeconds = std::max(total.longestBattleSeconds, r.longestBattleSeconds);
    }
    total.serverFights = service.Metrics().resimulations.load();
    total.serverFightMicros = service.Metrics().resimulationMicros.load();
    total.rejected = service.Metrics().resimulationsRejected.load();
    clients.clear();
    front.Stop();
    return total;
}

}  // namespace

int main() {
    const int kIdleConnections = 10000;
    IdleHolder idleHolder(kIdleConnections);  // before any thread starts
    Log::SetSink({});
    RaiseDescriptorLimit(65536);
    std::string error;
    auto title = TitleConfig::Load(Resources::ContentRoot() + "/title", &error);
    if (!title) {
        std::fprintf(stderr, "bench server: title configuration: %s\n", error.c_str());
        return 1;
    }
    const TempFolder folder("brelvak-bench");
    const std::filesystem::path& dir = folder.Path();
    auto storage = SqliteStorage::Open((dir / "bench.db").string(), &error);
    if (!storage) {
        std::fprintf(stderr, "bench server: %s\n", error.c_str());
        return 1;
    }
    SystemClock clock;
    ServiceSettings settings;
    settings.loginKeySecret = "bench-login-key-secret-0123456789abcdef";
    settings.sessionRatePerSecond = 0;
    settings.addressRatePerSecond = 0;
    settings.resimQueue = 2 * kClients;  // every client may wait for a re-simulation thread
    GameService service(*storage, *title, clock, settings);

    std::mt19937 rng(7);
    std::vector<std::string> logs;
    size_t jsonTotal = 0, sentTotal = 0;
    for (int i = 0; i < 32; ++i) {
        size_t jsonBytes = 0;
        logs.push_back(MakePlayLog(*title, 4096 + size_t(i) * (16 * 1024) / 31, rng, &jsonBytes));
        jsonTotal += jsonBytes;
        sentTotal += logs.back().size();
    }
    std::fprintf(stderr, "bench server: play logs of 4-20 KB JSON (mean %zu bytes), %zu bytes compressed on average\n",
                 jsonTotal / logs.size(), sentTotal / logs.size());

    // ---- the storage alone: the same functions in-process, as many threads as clients
    std::vector<Caller> callers;
    for (int c = 0; c < kClients; ++c) {
        auto a = service.Handle(
            {"SignInWithDeviceId", json{{"deviceId", fmt::format("storage-{}", c)}, {"createAccount", true}}.dump(), "", "bench"});
        int64_t id = 0;
        std::string ticket = json::parse(a.body)["data"]["sessionTicket"];
        storage->Read([&](StoreTransaction& tx) { id = *tx.FindSession(Credentials::TicketHash(ticket), clock.Now()); });
        callers.push_back({id, ""});
    }
    MatchFunctions match(service.Context());
    Run inProcess = Drive(kClients, [&](int c, int64_t i) {
        auto started = Clock::now();
        if (!match.GameStart(callers[size_t(c)], {{"shouldReturnJson", false}})) return -1.0;
        if (!match.GameComplete(callers[size_t(c)], Report(logs[size_t(i) % logs.size()], i % 2 == 0))) return -1.0;
        return Ms(started);
    });

    // ---- the server over loopback
    HttpFront::Options options;
    options.threads = 2 * kClients;
    HttpFront front(service, options);
    if (!front.Bind("127.0.0.1", 0, &error)) {
        std::fprintf(stderr, "bench server: %s\n", error.c_str());
        return 1;
    }
    front.Start();
    std::vector<std::unique_ptr<httplib::Client>> clients;
    std::vector<std::string> tickets;
    for (int c = 0; c < kClients; ++c) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", front.Port());
        client->set_tcp_nodelay(true);
        client->set_keep_alive(true);
        client->set_read_timeout(60, 0);
        auto res = client->Post("/v1/SignInWithDeviceId", json{{"deviceId", fmt::format("http-{}", c)}, {"createAccount", true}}.dump(),
                                "application/json");
        tickets.push_back(json::parse(res->body)["data"]["sessionTicket"]);
        clients.push_back(std::move(client));
    }
    auto call = [&](int c, const std::string& name, const json& args) {
        httplib::Headers headers{{"Authorization", "Bearer " + tickets[size_t(c)]}};
        json body = {{"functionName", name}, {"functionParameter", args}, {"generatePlayStreamEvent", true}};
        auto res = clients[size_t(c)]->Post("/v1/CallServerFunction", headers, body.dump(), "application/json");
        return res && res->status == 200;
    };
    Run overHttp = Drive(kClients, [&](int c, int64_t i) {
        if (!call(c, "gameStart", {{"shouldReturnJson", false}})) return -1.0;
        auto started = Clock::now();
        if (!call(c, "gameComplete", Report(logs[size_t(i) % logs.size()], i % 2 == 0))) return -1.0;
        return Ms(started);
    });
    Run signIns = Drive(kClients, [&](int c, int64_t i) {
        auto started = Clock::now();
        json body = {{"deviceId", fmt::format("http-{}", c)}, {"createAccount", true}, {"infoRequest", {{"titleData", true}}}};
        auto res = clients[size_t(c)]->Post("/v1/SignInWithDeviceId", body.dump(), "application/json");
        if (!res || res->status != 200) return -1.0;
        // an account keeps its newest sessions only: the client goes on with this one
        tickets[size_t(c)] = json::parse(res->body)["data"]["sessionTicket"];
        return Ms(started);
    });

    // ---- re-simulation: typical multiplayer battles on every core, no server around them
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    std::vector<std::pair<BattleRecord, MultiplayLogModel>> battles;
    for (int i = 0; i < 8; ++i) {
        auto builtIn = MultiplayLogModel::FromJson(*Resources::LoadText(fmt::format("playlog_{:02}", 1 + i % 3)));
        json start = {{"battle_seed", 1000 + i}, {"battle_map", 1 + i % 3}};
        battles.emplace_back(MultiplayerRecord(start, TypicalArmy(i)), *builtIn);
    }
    Run perCore = Drive(cores, [&](int c, int64_t i) {
        auto& [record, opponent] = battles[size_t(c + i) % battles.size()];
        auto started = Clock::now();
        ResimOutcome outcome = ResimPool::Run(record, &opponent);
        return outcome.result ? Ms(started) : -1.0;
    });

    // ---- the same at full boards: 90 units on both sides
    std::vector<std::pair<BattleRecord, MultiplayLogModel>> fullBattles;
    for (int i = 0; i < 8; ++i) {
        json start = {{"battle_seed", 2000 + i}, {"battle_map", 1 + i % 3}};
        fullBattles.emplace_back(MultiplayerRecord(start, FullArmy(i)), FullArmyLog(i + 1));
    }
    std::atomic<int64_t> fullFrames{0};
    Run perCoreFull = Drive(
        cores,
        [&](int c, int64_t i) {
            auto& [record, opponent] = fullBattles[size_t(c + i) % fullBattles.size()];
            auto started = Clock::now();
            ResimOutcome outcome = ResimPool::Run(record, &opponent);
            if (!outcome.result) return -1.0;
            fullFrames += int64_t(outcome.result->frames);
            return Ms(started);
        },
        2 * kSeconds);

    // ---- the server over loopback, every multiplayer report fought again
    auto callAnswer = [&](int c, const std::string& name, const json& args) {
        return CallFunction(*clients[size_t(c)], tickets[size_t(c)], name, args);
    };
    const int64_t resimsBefore = service.Metrics().resimulations.load();
    Run withResim = Drive(
        kClients,
        [&](int c, int64_t i) {
            auto start = callAnswer(c, "gameStart", {{"shouldReturnJson", true}});
            if (!start) return -1.0;
            json report = ResimReport(MultiplayerRecord(*start, TypicalArmy(c + int(i))));
            auto started = Clock::now();
            if (!callAnswer(c, "gameComplete", report)) return -1.0;
            return Ms(started);
        },
        2 * kSeconds);
    const int64_t serverResims = service.Metrics().resimulations.load() - resimsBefore;

    // ---- one battle at a time: the server's re-simulation against the same battle in-process
    double serverResimMs = 0, headlessMs = 0;
    for (int i = 0; i < 6; ++i) {
        auto start = callAnswer(0, "gameStart", {{"shouldReturnJson", true}});
        auto opponent = start ? OpponentOf(*start) : std::nullopt;
        if (!opponent) continue;
        BattleRecord record = MultiplayerRecord(*start, TypicalArmy(i));
        int64_t microsBefore = service.Metrics().resimulationMicros.load();
        if (!callAnswer(0, "gameComplete", ResimReport(record))) continue;
        serverResimMs += double(service.Metrics().resimulationMicros.load() - microsBefore) / 1000.0;
        auto plan = BattleResimulator::PlanOf(record, &*opponent, &error);
        auto started = Clock::now();
        if (plan) HeadlessBattle::Run(*plan, &error);
        headlessMs += Ms(started);
    }

    // ---- battles committed at their start and completed when they end, 90 units on both sides
    auto committed = PlayCommitted(*title, clock, settings, dir, &error);
    if (!committed) {
        std::fprintf(stderr, "bench server: committed matches: %s\n", error.c_str());
        return 1;
    }

    // ---- reads against the floor: a bare hello server of the HTTP library, one thread per connection
    httplib::Server hello;
    hello.new_task_queue = [] { return new httplib::ThreadPool(2 * kClients); };
    hello.set_tcp_nodelay(true);
    hello.set_keep_alive_max_count(1 << 30);
    hello.Post("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"data":{"readOnlyData":{}}})", "application/json");
    });
    int helloPort = hello.bind_to_any_port("127.0.0.1");
    std::thread helloThread([&] { hello.listen_after_bind(); });
    while (!hello.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::unique_ptr<Reader>> helloReaders, readers;
    for (int c = 0; c < kClients; ++c) {
        helloReaders.push_back(std::make_unique<Reader>(helloPort, tickets[size_t(c)]));
        readers.push_back(std::make_unique<Reader>(front.Port(), tickets[size_t(c)]));
    }
    Run floor = Drive(kClients, [&](int c, int64_t) { return helloReaders[size_t(c)]->Call("/hello"); });
    Run reads = Drive(kClients, [&](int c, int64_t) { return readers[size_t(c)]->Call(); });
    helloReaders.clear();
    hello.stop();
    helloThread.join();

    // ---- idle keep-alive connections held, each after one answered request, from 100 addresses
    // (the per-address cap) of another process, while a normal client reads
    HttpFront::Options holding;
    holding.threads = 2 * kClients;
    holding.keepAliveMs = 600000;
    HttpFront idleFront(service, holding);
    if (!idleFront.Bind("127.0.0.1", 0, &error)) {
        std::fprintf(stderr, "bench server: %s\n", error.c_str());
        return 1;
    }
    idleFront.Start();
    const int idleOpened = idleHolder.Hold(idleFront.Port());
    Reader idleReader(idleFront.Port(), tickets[0]);
    Run duringIdle = Steady(idleReader, 3.0, 2);
    // the idle connections the front still holds at the end (the normal client's is not one)
    const int64_t held = idleFront.OpenConnections() - 1;
    idleFront.Stop();

    // ---- one address keeps 500 slow connections open (one header line each second, reconnecting
    // whatever is closed), while a client from another address reads
    HttpFront::Options defaults;  // the server's own: header deadline, per-address cap
    defaults.threads = 2 * kClients;
    HttpFront slowFront(service, defaults);
    if (!slowFront.Bind("127.0.0.1", 0, &error)) {
        std::fprintf(stderr, "bench server: %s\n", error.c_str());
        return 1;
    }
    slowFront.Start();
    const int64_t refusedBefore = service.Metrics().connectionsRefused.load();
    std::atomic<bool> stopSlow{false};
    std::atomic<int64_t> slowConnects{0};
    std::thread slowloris([&] {
        std::vector<int> slow(500, -1);
        for (int round = 0; !stopSlow; ++round) {
            for (int& fd : slow) {
                if (fd >= 0 && !SendAll(fd, round == 0 ? std::string("POST /v1/SignInWithDeviceId HTTP/1.1\r\n")
                                                       : fmt::format("X-Slow-{}: x\r\n", round))) {
                    close(fd);
                    fd = -1;
                }
                if (fd < 0 && (fd = ConnectFrom("127.0.0.5", slowFront.Port())) >= 0)
                    SendAll(fd, "POST /v1/SignInWithDeviceId HTTP/1.1\r\n"), ++slowConnects;
            }
            for (int i = 0; i < 10 && !stopSlow; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (int fd : slow)
            if (fd >= 0) close(fd);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Reader otherAddress(slowFront.Port(), tickets[1], "127.0.0.2");
    Run duringSlowloris = Steady(otherAddress, 3.0, 2);
    stopSlow = true;
    slowloris.join();
    const int64_t slowRefused = service.Metrics().connectionsRefused.load() - refusedBefore;
    slowFront.Stop();

    readers.clear();
    clients.clear();
    front.Stop();
    storage.reset();

    if (inProcess.failures + overHttp.failures + signIns.failures + withResim.failures + perCore.failures + perCoreFull.failures > 0)
        std::fprintf(stderr,
                     "bench server: failures: storage %lld, server %lld, sign-in %lld, re-simulated %lld, per core %lld, per core at 90 "
                     "units %lld\n",
                     (long long)inProcess.failures, (long long)overHttp.failures, (long long)signIns.failures,
                     (long long)withResim.failures, (long long)perCore.failures, (long long)perCoreFull.failures);
    std::fprintf(stderr, "bench server: gameComplete p50 %.2f p90 %.2f p99 %.2f max %.2f ms; storage p50 %.2f p99 %.2f ms\n",
                 Percentile(overHttp.latenciesMs, 0.5), Percentile(overHttp.latenciesMs, 0.9), Percentile(overHttp.latenciesMs, 0.99),
                 Percentile(overHttp.latenciesMs, 1.0), Percentile(inProcess.latenciesMs, 0.5), Percentile(inProcess.latenciesMs, 0.99));
    std::fprintf(stderr,
                 "bench server: re-simulated gameComplete p50 %.1f p99 %.1f ms over %lld battles on %d threads; one battle %.1f ms\n",
                 Percentile(withResim.latenciesMs, 0.5), Percentile(withResim.latenciesMs, 0.99), (long long)serverResims, cores,
                 Percentile(perCore.latenciesMs, 0.5));
    std::fprintf(stderr, "bench server: a battle of 90 against 90 units %.1f ms (p50) for %.1f s of battle on average\n",
                 Percentile(perCoreFull.latenciesMs, 0.5),
                 perCoreFull.completed ? double(fullFrames.load()) * double(BattleRules::kFrameStep) / double(perCoreFull.completed) : 0.0);
    double storageTps = double(inProcess.completed) / inProcess.seconds;
    double serverTps = double(overHttp.completed) / overHttp.seconds;
    std::printf("storage_gamecomplete_tps %.0f tx/s\n", storageTps);
    std::printf("server_gamecomplete_tps %.0f tx/s\n", serverTps);
    std::printf("server_over_storage_gamecomplete %.2f ratio\n", serverTps / storageTps);
    std::printf("server_p99_ms_gamecomplete_64c %.2f ms\n", Percentile(overHttp.latenciesMs, 0.99));
    std::printf("signin_p99_ms_64c %.2f ms\n", Percentile(signIns.latenciesMs, 0.99));
    std::printf("resim_battles_per_s_per_core %.2f battles/s\n", double(perCore.completed) / perCore.seconds / double(cores));
    std::printf("resim_battles_per_s_per_core_90u %.2f battles/s\n", double(perCoreFull.completed) / perCoreFull.seconds / double(cores));
    std::printf("server_gamecomplete_tps_resim %.1f tx/s\n", double(withResim.completed) / withResim.seconds);
    std::printf("gamecomplete_p99_ms_resim_64c %.1f ms\n", Percentile(withResim.latenciesMs, 0.99));
    std::printf("resim_over_headless %.2f ratio\n", headlessMs > 0 ? serverResimMs / headlessMs : 0.0);
    if (committed->failures + committed->otherOpponents + committed->otherResults > 0)
        std::fprintf(stderr,
                     "bench server: committed matches: %lld failed, %lld against an opponent of other than 90 units, %lld other results\n",
                     (long long)committed->failures, (long long)committed->otherOpponents, (long long)committed->otherResults);
    std::fprintf(stderr,
                 "bench server: committed gameComplete p50 %.2f p90 %.2f p99 %.2f max %.2f ms over %zu matches of 90 against 90 units "
                 "(battles of %.1f s on average, %.1f s the longest; %.0f s in all); the server fought %lld battles in %.0f ms on average, "
                 "%lld without room on its pool\n",
                 Percentile(committed->completeMs, 0.5), Percentile(committed->completeMs, 0.9), Percentile(committed->completeMs, 0.99),
                 Percentile(committed->completeMs, 1.0), committed->completeMs.size(),
                 committed->battles ? committed->battleSeconds / double(committed->battles) : 0.0, committed->longestBattleSeconds,
                 committed->seconds, (long long)committed->serverFights,
                 committed->serverFights ? double(committed->serverFightMicros) / 1000.0 / double(committed->serverFights) : 0.0,
                 (long long)committed->rejected);
    std::printf("gamecomplete_p99_ms_committed_64c %.2f ms\n", Percentile(committed->completeMs, 0.99));
    if (floor.failures + reads.failures + duringIdle.failures + duringSlowloris.failures > 0)
        std::fprintf(stderr, "bench server: failures: floor %lld, reads %lld, during idle %lld, during slowloris %lld\n",
                     (long long)floor.failures, (long long)reads.failures, (long long)duringIdle.failures,
                     (long long)duringSlowloris.failures);
    std::fprintf(stderr, "bench server: hello floor %.0f req/s, ReadPlayerReadOnlyData %.0f req/s (p99 %.2f ms) at %d clients\n",
                 double(floor.completed) / floor.seconds, double(reads.completed) / reads.seconds, Percentile(reads.latenciesMs, 0.99),
                 kClients);
    std::fprintf(stderr,
                 "bench server: %d idle connections opened by another process, %lld held at the front; reader p50 %.2f p99 %.2f ms\n",
                 idleOpened, (long long)held, Percentile(duringIdle.latenciesMs, 0.5), Percentile(duringIdle.latenciesMs, 0.99));
    std::fprintf(stderr,
                 "bench server: slowloris: 500 slow connections kept up from one address (%lld connects, %lld refused at the cap); "
                 "other address p50 %.2f p99 %.2f ms over %lld calls\n",
                 (long long)slowConnects.load(), (long long)slowRefused, Percentile(duringSlowloris.latenciesMs, 0.5),
                 Percentile(duringSlowloris.latenciesMs, 0.99), (long long)duringSlowloris.completed);
    std::printf("server_read_tps_64c %.0f req/s\n", double(reads.completed) / reads.seconds);
    std::printf("server_read_over_floor %.2f ratio\n",
                (double(reads.completed) / reads.seconds) / (double(floor.completed) / floor.seconds));
    std::printf("idle_connections_held %lld connections\n", (long long)(duringIdle.failures == 0 ? held : 0));
    std::printf("idle_read_p99_ms %.2f ms\n", Percentile(duringIdle.latenciesMs, 0.99));
    std::printf("slowloris_p99_ms %.2f ms\n", Percentile(duringSlowloris.latenciesMs, 0.99));
    return 0;
}
