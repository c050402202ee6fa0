// Backend throughput and latency. Without re-simulation: 64 concurrent clients over loopback
// against a running server doing gameStart + gameComplete of sandbox battles carrying a play log of
// 4-20 KB (its JSON text; the compressed text form that travels is about a third of that), the same
// function calls run in-process on the storage by as many threads, and sign-ins. With
// re-simulation: typical multiplayer battles fought again on every core, 64 clients reporting
// multiplayer battles with their records over loopback, and the server's re-simulation of a battle
// against the same battle fought in-process.
// Prints "name value unit" lines.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <latch>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
#include "match/BattleRecord.h"
#include "match/BattleResimulator.h"
#include "match/HeadlessBattle.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "server/Credentials.h"
#include "server/GameService.h"
#include "server/HttpFront.h"
#include "server/MatchFunctions.h"
#include "server/ResimPool.h"
#include "server/ServiceClock.h"
#include "server/SqliteStorage.h"
#include "server/TitleConfig.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClients = 64;
constexpr double kSeconds = 4.0;

// A play log whose JSON text is about `targetBytes` long, in compressed text form.
std::string MakePlayLog(const TitleConfig& title, size_t targetBytes, std::mt19937& rng, size_t* jsonBytes) {
    json list = json::array();
    std::string compressed, text;
    std::uniform_int_distribution<size_t> unit(0, title.units.size() - 1);
    std::uniform_int_distribution<int> tile(0, 19), level(1, 12);
    std::uniform_real_distribution<float> time(0.0f, 55.0f);
    while (text.size() < targetBytes && list.size() < 2000) {
        for (int i = 0; i < 4; ++i) {
            float add = time(rng);
            list.push_back({{"characterId", title.units[unit(rng)].characterId}, {"level", level(rng)}, {"x", tile(rng)},
                            {"y", tile(rng)}, {"addTime", add}, {"deleteTime", i % 4 == 0 ? add + 1.5f : 0.0f}});
        }
        json log = {{"playerName", ""}, {"playerElo", 0}, {"playerRank", 0}, {"deploymentList", list}};
        text = log.dump();
    }
    *jsonBytes = text.size();
    return StringCompressor::CompressString(text);
}

// A sandbox completion: the storage path without a re-simulation.
json Report(const std::string& log, bool won) {
    return {{"fightResultMode", 1}, {"fightCampaignType", -1}, {"fightCurrentCampaignIdx", -1}, {"fightResultProgressTutorial", 0},
            {"fightResultProgressHuman", 0}, {"fightResultProgressMonster", 0}, {"fightResultDidWin", won},
            {"fightResultEnemyElo", 1500}, {"fightResultPlayLog", log}};
}

// A typical multiplayer deployment of a fresh account: 25 level-1 units it owns from the start,
// placed over the first 30 s of the deployment.
std::vector<DeployModel> TypicalArmy(int variant) {
    const char* kinds[] = {"CharacterHumanFootMan", "CharacterElfArcher", "CharacterHumanCavalry", "CharacterHumanPeasant"};
    const int counts[] = {10, 6, 4, 5};
    std::vector<DeployModel> army;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < counts[k]; ++i) {
            int slot = int(army.size());
            army.push_back({kinds[k], 1, (slot + variant) % 10, 5 + slot / 10, 1.0f + 1.2f * float(slot), 0.0f});
        }
    return army;
}

// The record of a multiplayer battle that gameStart (its functionResult) handed out.
BattleRecord MultiplayerRecord(const json& start, int variant) {
    BattleRecord r;
    r.simVersion = start.value("sim_version", "");
    r.contentHash = start.value("content_hash", "");
    r.seed = start.value("battle_seed", int64_t(0));
    r.map = start.value("battle_map", 1);
    r.battleType = BattleType::MULTIPLAYER;
    r.deploymentList = TypicalArmy(variant);
    return r;
}

json ResimReport(const BattleRecord& record) {
    return {{"fightResultMode", 2}, {"fightCampaignType", -1}, {"fightCurrentCampaignIdx", -1}, {"fightResultProgressTutorial", 0},
            {"fightResultProgressHuman", 0}, {"fightResultProgressMonster", 0}, {"fightResultDidWin", false},
            {"fightResultEnemyElo", 1500}, {"fightResultPlayLog", ""}, {"fightResultBattleRecord", record.ToCompressed()}};
}

std::optional<MultiplayLogModel> OpponentOf(const json& start) {
    auto text = StringCompressor::DecompressString(start.value("previous_play_log", ""));
    return text ? MultiplayLogModel::FromJson(*text) : std::nullopt;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

struct Run {
    int64_t completed = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
    int64_t failures = 0;
};

// `work(client, i)` is one unit of work; returns the milliseconds to record, or < 0 on failure.
Run Drive(int clients, const std::function<double(int, int64_t)>& work, double seconds = kSeconds) {
    std::vector<Run> perClient(static_cast<size_t>(clients));
    std::atomic<bool> stop{false};
    std::latch ready(clients + 1);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            ready.arrive_and_wait();
            Run& r = perClient[size_t(c)];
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
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (Run& r : perClient) {
        total.completed += r.completed;
        total.failures += r.failures;
        total.latenciesMs.insert(total.latenciesMs.end(), r.latenciesMs.begin(), r.latenciesMs.end());
    }
    return total;
}

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

}  // namespace

int main() {
    Log::SetSink({});
    std::string error;
    auto title = TitleConfig::Load(Resources::ContentRoot() + "/title", &error);
    if (!title) {
        std::fprintf(stderr, "bench server: title configuration: %s\n", error.c_str());
        return 1;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "brelvak-bench-XXXXXX").string();
    std::filesystem::path dir = mkdtemp(pattern.data());
    auto storage = SqliteStorage::Open((dir / "bench.db").string(), &error, 16);
    if (!storage) {
        std::fprintf(stderr, "bench server: %s\n", error.c_str());
        return 1;
    }
    SystemClock clock;
    ServiceSettings settings;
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
        auto a = service.Handle({"SignInWithDeviceId", json{{"deviceId", fmt::format("storage-{}", c)}, {"createAccount", true}}.dump(), "", "bench"});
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
        return res && res->status == 200 ? Ms(started) : -1.0;
    });

    // ---- re-simulation: typical multiplayer battles on every core, no server around them
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    std::vector<std::pair<BattleRecord, MultiplayLogModel>> battles;
    for (int i = 0; i < 8; ++i) {
        auto builtIn = MultiplayLogModel::FromJson(*Resources::LoadText(fmt::format("playlog_{:02}", 1 + i % 3)));
        json start = {{"battle_seed", 1000 + i}, {"battle_map", 1 + i % 3}};
        battles.emplace_back(MultiplayerRecord(start, i), *builtIn);
    }
    Run perCore = Drive(cores, [&](int c, int64_t i) {
        auto& [record, opponent] = battles[size_t(c + i) % battles.size()];
        auto started = Clock::now();
        ResimOutcome outcome = ResimPool::Run(record, &opponent);
        return outcome.result ? Ms(started) : -1.0;
    });

    // ---- the server over loopback, every multiplayer report fought again
    auto callAnswer = [&](int c, const std::string& name, const json& args) -> std::optional<json> {
        httplib::Headers headers{{"Authorization", "Bearer " + tickets[size_t(c)]}};
        json body = {{"functionName", name}, {"functionParameter", args}, {"generatePlayStreamEvent", true}};
        auto res = clients[size_t(c)]->Post("/v1/CallServerFunction", headers, body.dump(), "application/json");
        if (!res || res->status != 200) return std::nullopt;
        return json::parse(res->body)["data"]["functionResult"];
    };
    const int64_t resimsBefore = service.Metrics().resimulations.load();
    Run withResim = Drive(kClients, [&](int c, int64_t i) {
        auto start = callAnswer(c, "gameStart", {{"shouldReturnJson", true}});
        if (!start) return -1.0;
        json report = ResimReport(MultiplayerRecord(*start, c + int(i)));
        auto started = Clock::now();
        if (!callAnswer(c, "gameComplete", report)) return -1.0;
        return Ms(started);
    }, 2 * kSeconds);
    const int64_t serverResims = service.Metrics().resimulations.load() - resimsBefore;

    // ---- one battle at a time: the server's re-simulation against the same battle in-process
    double serverResimMs = 0, headlessMs = 0;
    for (int i = 0; i < 6; ++i) {
        auto start = callAnswer(0, "gameStart", {{"shouldReturnJson", true}});
        auto opponent = start ? OpponentOf(*start) : std::nullopt;
        if (!opponent) continue;
        BattleRecord record = MultiplayerRecord(*start, i);
        int64_t microsBefore = service.Metrics().resimulationMicros.load();
        if (!callAnswer(0, "gameComplete", ResimReport(record))) continue;
        serverResimMs += double(service.Metrics().resimulationMicros.load() - microsBefore) / 1000.0;
        auto plan = BattleResimulator::PlanOf(record, &*opponent, &error);
        auto started = Clock::now();
        if (plan) HeadlessBattle::Run(*plan, &error);
        headlessMs += Ms(started);
    }

    clients.clear();
    front.Stop();
    storage.reset();
    std::filesystem::remove_all(dir);

    if (inProcess.failures + overHttp.failures + signIns.failures + withResim.failures + perCore.failures > 0)
        std::fprintf(stderr, "bench server: failures: storage %lld, server %lld, sign-in %lld, re-simulated %lld, per core %lld\n",
                     (long long)inProcess.failures, (long long)overHttp.failures, (long long)signIns.failures,
                     (long long)withResim.failures, (long long)perCore.failures);
    std::fprintf(stderr, "bench server: gameComplete p50 %.2f p90 %.2f p99 %.2f max %.2f ms; storage p50 %.2f p99 %.2f ms\n",
                 Percentile(overHttp.latenciesMs, 0.5), Percentile(overHttp.latenciesMs, 0.9), Percentile(overHttp.latenciesMs, 0.99),
                 Percentile(overHttp.latenciesMs, 1.0), Percentile(inProcess.latenciesMs, 0.5), Percentile(inProcess.latenciesMs, 0.99));
    std::fprintf(stderr, "bench server: re-simulated gameComplete p50 %.1f p99 %.1f ms over %lld battles on %d threads; one battle %.1f ms\n",
                 Percentile(withResim.latenciesMs, 0.5), Percentile(withResim.latenciesMs, 0.99), (long long)serverResims, cores,
                 Percentile(perCore.latenciesMs, 0.5));
    double storageTps = double(inProcess.completed) / inProcess.seconds;
    double serverTps = double(overHttp.completed) / overHttp.seconds;
    std::printf("storage_gamecomplete_tps %.0f tx/s\n", storageTps);
    std::printf("server_gamecomplete_tps %.0f tx/s\n", serverTps);
    std::printf("server_over_storage_gamecomplete %.2f ratio\n", serverTps / storageTps);
    std::printf("server_p99_ms_gamecomplete_64c %.2f ms\n", Percentile(overHttp.latenciesMs, 0.99));
    std::printf("signin_p99_ms_64c %.2f ms\n", Percentile(signIns.latenciesMs, 0.99));
    std::printf("resim_battles_per_s_per_core %.2f battles/s\n", double(perCore.completed) / perCore.seconds / double(cores));
    std::printf("server_gamecomplete_tps_resim %.1f tx/s\n", double(withResim.completed) / withResim.seconds);
    std::printf("gamecomplete_p99_ms_resim_64c %.1f ms\n", Percentile(withResim.latenciesMs, 0.99));
    std::printf("resim_over_headless %.2f ratio\n", headlessMs > 0 ? serverResimMs / headlessMs : 0.0);
    return 0;
}
