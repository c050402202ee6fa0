// The built brelvak-server binary: start-up, clean stop on SIGTERM, and no acknowledged write lost
// on SIGKILL.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "BattleRecords.h"
#include "ReadOnlyFiles.h"
#include "ServerHarness.h"
#include "data/TempContent.h"
#include "platform/Resources.h"

using namespace harness;

namespace {

// brelvak-server run as a child process; its standard error is collected line by line.
class ServerProcess {
public:
    // fileSizeLimit (bytes, 0: none) caps every file the server writes, as a full disk would.
    ServerProcess(const std::string& db, std::vector<std::string> extra = {}, rlim_t fileSizeLimit = 0) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> args = {
            std::string(BRELVAK_BUILD_DIR) + "/brelvak-server", "--db", db, "--listen", "127.0.0.1:0", "--title", FixtureTitle()};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            if (fileSizeLimit) {
                struct rlimit limit {
                    fileSizeLimit, fileSizeLimit
                };
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            dprintf(2, "cannot run %s\n", argv[0]);
            _exit(127);
        }
        close(fds[1]);
        reader_ = std::thread([this, fd = fds[0]] {
            char buffer[512];
            std::string partial;
            ssize_t n;
            while ((n = read(fd, buffer, sizeof buffer)) > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                partial.append(buffer, size_t(n));
                for (size_t nl; (nl = partial.find('\n')) != std::string::npos; partial.erase(0, nl + 1))
                    lines_.push_back(partial.substr(0, nl));
                changed_.notify_all();
            }
            close(fd);
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;  // the process ended (or never started): nothing more will come
            changed_.notify_all();
        });
    }
    ~ServerProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (reader_.joinable()) reader_.join();
    }

    // The port from the start-up line, or 0 when the server did not start within the time.
    int WaitForPort() {
        const std::string marker = "listening on 127.0.0.1:";
        std::unique_lock<std::mutex> lock(mutex_);
        int port = 0;
        changed_.wait_for(lock, std::chrono::seconds(60), [&] {
            for (const std::string& line : lines_)
                if (auto at = line.find(marker); at != std::string::npos) port = std::stoi(line.substr(at + marker.size()));
            return port != 0 || closed_;
        });
        return port;
    }
    // Waits until a line holding `fragment` has been written; false when none came within the time.
    bool WaitForLine(const std::string& fragment) {
        std::unique_lock<std::mutex> lock(mutex_);
        bool found = false;
        changed_.wait_for(lock, std::chrono::seconds(60), [&] {
            for (const std::string& line : lines_)
                if (line.find(fragment) != std::string::npos) found = true;
            return found || closed_;
        });
        return found;
    }
    int CountLines(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const std::string& line : lines_) n += line.find(fragment) != std::string::npos;
        return n;
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    bool HasLine(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& line : lines_)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string AllLines() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string all;
        for (const std::string& line : lines_) all += line + "\n";
        return all;
    }
    void Signal(int sig) { kill(pid_, sig); }
    // Exit status, or -1 after a signal; every line it wrote has been read when this returns.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        if (reader_.joinable()) reader_.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool closed_ = false;  // standard error reached its end
};

std::string SignIn(int port, const std::string& device, json* data = nullptr) {
    Answer a = Post(port, "/v1/SignInWithDeviceId", json{{"deviceId", device}, {"createAccount", true}}.dump());
    if (a.status != 200) return "";
    if (data) *data = a.data();
    return a.data()["sessionTicket"];
}

Answer Fn(int port, const std::string& ticket, const std::string& name, const json& args) {
    return Post(port, "/v1/CallServerFunction", json{{"functionName", name}, {"functionParameter", args}}.dump(), ticket);
}

}  // namespace

TEST(ServerProcess, StartsMigratesAndStopsCleanlyOnSigterm) {
    TempFolder dir;
    {
        ServerProcess server(dir.File("server.db"));
        int port = server.WaitForPort();
        ASSERT_NE(port, 0) << server.AllLines();
        std::string ticket = SignIn(port, "device-1");
        ASSERT_FALSE(ticket.empty());
        ASSERT_EQ(Post(port, "/v1/SetDisplayName", json{{"displayName", "Kept#1000"}}.dump(), ticket).status, 200);
        DropThisThreadsClient();
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Wait(), 0);
        EXPECT_TRUE(server.HasLine("stopped"));
        EXPECT_FALSE(server.HasLine(ticket)) << "a session ticket reached the log";
    }
    ServerProcess again(dir.File("server.db"));  // the same file opens again with its schema
    int port = again.WaitForPort();
    ASSERT_NE(port, 0) << again.AllLines();
    json data;
    ASSERT_FALSE(SignIn(port, "device-1", &data).empty());
    EXPECT_EQ(data["displayName"], "Kept#1000");
    EXPECT_FALSE(data["newlyCreated"].get<bool>());
    DropThisThreadsClient();
}

TEST(ServerProcess, UsageAndStartFailuresExitWithTheirCodes) {
    TempFolder dir;
    auto run = [&](std::vector<std::string> args) {
        ServerProcess p(dir.File("server.db"), args);
        return p.Wait();
    };
    EXPECT_EQ(run({"--no-such-option"}), 2);
    EXPECT_EQ(run({"--listen", "nonsense"}), 2);
    EXPECT_EQ(run({"--title", dir.File("missing-title")}), 1);
}

// Content no battle can be fought with stops the server before it listens, with one line naming
// the file.
TEST(ServerProcess, ContentItCannotFightWithStopsItAtStart) {
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"maps/Map_02.json", R"({"ground": {"center": [0, 0, 0], "size": [64)"},  // truncated
        {"maps/Map_03.json", R"({"ground": {"size": "wide"}, "flagPoles": 3})"},
        {"scenes/Ingame.json", R"({"maxTime": 55, "boards": []})"},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempContent content;
        content.CopyBattleContent();
        content.Write(c.file, c.text);
        setenv("BRELVAK_CONTENT", content.Root().c_str(), 1);
        ServerProcess server(dir.File("server.db"));
        unsetenv("BRELVAK_CONTENT");
        ASSERT_EQ(server.WaitForPort(), 0) << "the server started: " << server.AllLines();
        EXPECT_EQ(server.Wait(), 1) << server.AllLines();
        EXPECT_EQ(server.CountLines(" ERROR "), 1) << server.AllLines();
        EXPECT_EQ(server.CountLines(c.file), 1) << server.AllLines();
        EXPECT_FALSE(server.HasLine("listening")) << server.AllLines();
    }
}

// A port another server listens on is refused at start, never shared with it.
TEST(ServerProcess, BusyListenPortIsAnErrorAtStart) {
    TempFolder dir;
    ServerProcess first(dir.File("first.db"));
    int port = first.WaitForPort();
    ASSERT_NE(port, 0) << first.AllLines();
    ServerProcess second(dir.File("second.db"), {"--listen", "127.0.0.1:" + std::to_string(port)});
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_TRUE(second.HasLine("cannot listen on 127.0.0.1:" + std::to_string(port))) << second.AllLines();
    EXPECT_FALSE(second.HasLine("listening")) << second.AllLines();
    EXPECT_FALSE(SignIn(port, "device-1").empty()) << "the first server stopped answering";
    DropThisThreadsClient();
}

// Writers keep going until the server is killed; every write it acknowledged must be there after
// a restart, and at most the one in flight beyond it.
TEST(ServerProcess, NoAcknowledgedWriteIsLostOnSigkill) {
    TempFolder dir;
    constexpr int kWriters = 8;
    std::vector<std::atomic<int>> acknowledged(kWriters);
    {
        ServerProcess server(dir.File("server.db"), {"--session-rate", "0", "--address-rate", "0"});
        int port = server.WaitForPort();
        ASSERT_NE(port, 0) << server.AllLines();
        std::atomic<bool> stop{false};
        std::atomic<int> total{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&, w] {
                std::string ticket = SignIn(port, "writer-" + std::to_string(w));
                for (int i = 1; !ticket.empty() && !stop; ++i) {
                    bool ok;
                    if (w % 2 == 0) {
                        ok = Post(port, "/v1/SetDisplayName", json{{"displayName", "n" + std::to_string(i) + "#1000"}}.dump(), ticket)
                                 .status == 200;
                    } else {  // a lost campaign battle (nobody deployed) pays 10 coins
                        Answer start = Fn(port, ticket, "gameStart", {{"shouldReturnJson", false}});
                        ok = start.status == 200;
                        if (ok) {
                            BattleRecord lost = records::Record(start.data()["functionResult"], BattleType::CAMPAIGN, {}, 1, 0);
                            lost.result = "LOSE";
                            ok = Fn(port, ticket, "gameComplete", records::Report(lost, false)).status == 200;
                        }
                    }
                    if (!ok) break;
                    acknowledged[size_t(w)] = i;
                    ++total;
                }
                DropThisThreadsClient();
            });
        // kill in the middle of the load, once every writer has written a few times: the writers
        // run at very different speeds (a name is one write, a battle a re-simulation and two), so
        // the total alone may be reached before the slowest has written once
        auto everyWriterWrote = [&] {
            for (const std::atomic<int>& count : acknowledged)
                if (count < 5) return false;
            return true;
        };
        for (int spins = 0; spins < 12000 && !everyWriterWrote(); ++spins) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server.Signal(SIGKILL);
        EXPECT_EQ(server.Wait(), -1);
        stop = true;
        for (auto& t : writers) t.join();
    }
    ServerProcess restarted(dir.File("server.db"));
    int port = restarted.WaitForPort();
    ASSERT_NE(port, 0) << restarted.AllLines();
    for (int w = 0; w < kWriters; ++w) {
        int acked = acknowledged[size_t(w)];
        ASSERT_GT(acked, 0) << "writer " << w << " never got an answer";
        json data;
        std::string ticket = SignIn(port, "writer-" + std::to_string(w), &data);
        ASSERT_FALSE(ticket.empty());
        if (w % 2 == 0) {
            int stored = std::stoi(data["displayName"].get<std::string>().substr(1));
            EXPECT_TRUE(stored == acked || stored == acked + 1) << "writer " << w << ": acknowledged " << acked << ", stored " << stored;
        } else {
            int64_t coins = Post(port, "/v1/ReadInventory", "{}", ticket).data()["virtualCurrency"]["CO"];
            EXPECT_TRUE(coins == 1000 + 10 * acked || coins == 1000 + 10 * (acked + 1))
                << "writer " << w << ": acknowledged " << acked << " battles, coins " << coins;
        }
    }
    DropThisThreadsClient();
}

namespace {
int GetStatus(int port, const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get(path);
    return res ? res->status : 0;
}
}  // namespace

// Every line starts with an ISO-8601 UTC time and a level; each request has an access line.
TEST(ServerProcess, LogLinesCarryATimestampAndALevelAndRequestsAnAccessLine) {
    TempFolder dir;
    ServerProcess server(dir.File("server.db"));
    int port = server.WaitForPort();
    ASSERT_NE(port, 0) << server.AllLines();
    json data;
    std::string ticket = SignIn(port, "secret-device-7", &data);
    ASSERT_FALSE(ticket.empty());
    std::string playerId = data["playerId"];
    ASSERT_TRUE(server.WaitForLine("access: POST /v1/SignInWithDeviceId status=200")) << server.AllLines();
    DropThisThreadsClient();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    const std::regex line(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (INFO|WARN|ERROR) .+)");
    for (const std::string& l : server.Lines()) EXPECT_TRUE(std::regex_match(l, line)) << l;
    EXPECT_EQ(server.CountLines("client=127.0.0.1 player=" + playerId), 1) << server.AllLines();
    EXPECT_FALSE(server.HasLine(ticket));
    EXPECT_FALSE(server.HasLine("secret-device-7"));
}

TEST(ServerProcess, HelpNamesTheCommandAndShowsTheDefaults) {
    TempFolder dir;
    std::string out = dir.File("help.txt");
    std::string command = std::string(BRELVAK_BUILD_DIR) + "/brelvak-server --help > " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string help = ReadFileText(out).value_or("");
    EXPECT_NE(help.find("Usage: brelvak-server [OPTIONS]"), std::string::npos) << help;
    EXPECT_EQ(help.find(BRELVAK_BUILD_DIR), std::string::npos) << "the build path is not the command's name";
    for (const char* shown : {"=127.0.0.1:8080", "=128", "=20", "=200", "--admin-listen", "--trusted-proxy", "(default: on)",
                              "(default: server.db in the data folder)", "(default: content/title)", "SIGHUP"})
        EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
}

TEST(ServerProcess, AdminListenServesHealthAndMetricsThereOnly) {
    TempFolder dir;
    ServerProcess server(dir.File("server.db"), {"--admin-listen", "127.0.0.1:0"});
    int port = server.WaitForPort();
    ASSERT_NE(port, 0) << server.AllLines();
    const std::string marker = "health and metrics on 127.0.0.1:";
    ASSERT_TRUE(server.WaitForLine(marker)) << server.AllLines();
    std::string all = server.AllLines();
    int adminPort = std::stoi(all.substr(all.find(marker) + marker.size()));
    EXPECT_EQ(GetStatus(adminPort, "/health"), 200);
    EXPECT_EQ(GetStatus(adminPort, "/metrics"), 200);
    EXPECT_EQ(GetStatus(port, "/health"), 404);
    EXPECT_EQ(GetStatus(port, "/metrics"), 404);
    EXPECT_FALSE(SignIn(port, "device-1").empty());
    DropThisThreadsClient();
}

// Maintenance without a restart: the title data handed out and the reserved display names change
// on SIGHUP; a title folder that no longer loads leaves the ones in use.
TEST(ServerProcess, SighupReReadsTheTitleData) {
    TempFolder dir;
    std::filesystem::copy(FixtureTitle(), dir.File("title"), std::filesystem::copy_options::recursive);
    std::string titleFile = dir.File("title/title.json");
    json title = json::parse(ReadFileText(titleFile).value());
    ServerProcess server(dir.File("server.db"), {"--title", dir.File("title")});
    int port = server.WaitForPort();
    ASSERT_NE(port, 0) << server.AllLines();
    std::string ticket = SignIn(port, "device-1");
    auto maintenance = [&] {
        Answer a = Post(port, "/v1/ReadTitleData", "{}", ticket);
        return a.status == 200 ? a.data()["titleData"].value("in_maintenance", "?") : "no answer";
    };
    auto nameStatus = [&](const std::string& name) {
        return Post(port, "/v1/SetDisplayName", json{{"displayName", name}}.dump(), ticket).status;
    };
    EXPECT_EQ(maintenance(), "0");
    EXPECT_EQ(nameStatus("Warden#1234"), 200);

    title["titleData"]["in_maintenance"] = "1";
    title["reservedDisplayNames"] = {"Warden"};
    ASSERT_TRUE(WriteFileText(titleFile, title.dump()));
    server.Signal(SIGHUP);
    ASSERT_TRUE(server.WaitForLine("title data re-read")) << server.AllLines();
    EXPECT_EQ(maintenance(), "1");
    EXPECT_EQ(nameStatus("warden#4321"), 400);
    EXPECT_EQ(nameStatus("Admin#1234"), 200) << "the title's list replaces the default one";
    json signIn;
    ASSERT_FALSE(SignIn(port, "device-2", &signIn).empty());

    ASSERT_TRUE(WriteFileText(titleFile, "{ not json"));
    server.Signal(SIGHUP);
    ASSERT_TRUE(server.WaitForLine("the title data in use stays")) << server.AllLines();
    EXPECT_EQ(maintenance(), "1");
    EXPECT_EQ(nameStatus("Warden#1234"), 400);
    DropThisThreadsClient();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
}

// A disk that fills up (here: a file size limit): writes fail cleanly with 500, /health says 503,
// the log says it once, and reads of what was kept still work.
TEST(ServerProcess, AFullDiskGivesCleanFailuresAnd503FromHealth) {
    TempFolder dir;
    ServerProcess server(dir.File("server.db"), {"--session-rate", "0", "--address-rate", "0"}, 2 * 1024 * 1024);
    int port = server.WaitForPort();
    ASSERT_NE(port, 0) << server.AllLines();
    std::string ticket = SignIn(port, "device-1");
    ASSERT_FALSE(ticket.empty());
    EXPECT_EQ(GetStatus(port, "/health"), 200);
    int failures = 0;
    std::string lastTicket = ticket;
    for (int i = 0; i < 1000 && failures < 5; ++i) {
        if (ticket.empty()) {  // the last player's data is full: go on with another player
            ticket = SignIn(port, "device-" + std::to_string(i));
            if (ticket.empty()) ++failures;
            continue;
        }
        json data;
        for (int k = 0; k < 20; ++k) data["key" + std::to_string(i) + "_" + std::to_string(k)] = std::string(1000, char('a' + k));
        Answer a = Post(port, "/v1/WritePlayerData", json{{"data", data}}.dump(), ticket);
        ASSERT_TRUE(a.status == 200 || a.status == 400 || a.status == 500) << a.status << " " << a.body;
        if (a.status == 200) lastTicket = ticket;
        if (a.status == 400) ticket.clear();
        if (a.status == 500) {
            ++failures;
            EXPECT_EQ(a.body["error"], "storage_failure");
        }
    }
    ASSERT_GE(failures, 5) << "the file size limit was never reached";
    EXPECT_EQ(GetStatus(port, "/health"), 503) << server.AllLines();
    EXPECT_EQ(server.CountLines("writes are refused until it answers again"), 1) << server.AllLines();
    Answer read = Post(port, "/v1/ReadInventory", "{}", lastTicket);
    EXPECT_EQ(read.status, 200) << read.body;
    DropThisThreadsClient();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0) << server.AllLines();
}

namespace {
// From the WAL index file: the frames in the journal (mxFrame, in the header) and those already
// copied into the database (nBackfill, after the header's two copies); -1 when it does not read.
std::pair<int64_t, int64_t> JournalFramesAndCopied(const std::string& shmFile) {
    std::ifstream in(shmFile, std::ios::binary);
    unsigned char header[100] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {-1, -1};
    uint32_t frames = 0, copied = 0;
    std::memcpy(&frames, header + 16, 4);
    std::memcpy(&copied, header + 96, 4);
    return {frames, copied};
}
}  // namespace

// Database files that turn read-only under the server, the WAL index among them: the first store
// into a page of the mapped index raises SIGBUS. The server must go on, refuse writes with 500,
// answer 503 from /health and log it once; once the files take writes again it opens its
// connections afresh and keeps writes again.
TEST(ServerProcess, AReadOnlyWalIndexGivesCleanFailuresNotABusError) {
    TempFolder dir;
    if (std::string why = ReadOnlyFiles::WhyNotStoppingOpenWriters(dir.Path()); !why.empty()) GTEST_SKIP() << why;
    const std::string db = dir.File("server.db");
    ServerProcess server(db, {"--session-rate", "0", "--address-rate", "0"});
    int port = server.WaitForPort();
    ASSERT_NE(port, 0) << server.AllLines();
    std::string ticket = SignIn(port, "device-1");
    ASSERT_FALSE(ticket.empty());
    ASSERT_EQ(Post(port, "/v1/SetDisplayName", json{{"displayName", "Before#1000"}}.dump(), ticket).status, 200);
    // The checkpointer copies the journal into the database within a second or so; the next
    // write then starts the journal afresh, which rewrites the index's header.
    std::pair<int64_t, int64_t> state;
    for (int spins = 0; spins < 2000; ++spins) {
        state = JournalFramesAndCopied(db + "-shm");
        if (state.first > 0 && state.first == state.second) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(state.first > 0 && state.first == state.second) << "the journal was never copied: " << state.first << " " << state.second;
    ::sync();  // the index's pages are written out and come back write-protected
    ReadOnlyFiles readOnly({db, db + "-wal", db + "-shm"});
    ASSERT_TRUE(readOnly.Applied());

    for (int i = 0; i < 3; ++i) {
        Answer write = Post(port, "/v1/SetDisplayName", json{{"displayName", "During" + std::to_string(i) + "#1000"}}.dump(), ticket);
        ASSERT_EQ(write.status, 500) << write.body << "\n" << server.AllLines();
        EXPECT_EQ(write.body["error"], "storage_failure");
    }
    EXPECT_EQ(GetStatus(port, "/health"), 503);
    EXPECT_EQ(server.CountLines("writes are refused until it answers again"), 1) << server.AllLines();

    readOnly.Undo();
    int health = 0;
    for (int spins = 0; spins < 3000 && health != 200; ++spins) {
        health = GetStatus(port, "/health");
        if (health != 200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(health, 200) << server.AllLines();
    EXPECT_TRUE(server.HasLine("were opened again")) << "the index this process kept to itself is dropped\n" << server.AllLines();
    EXPECT_EQ(Post(port, "/v1/SetDisplayName", json{{"displayName", "After#1000"}}.dump(), ticket).status, 200);
    DropThisThreadsClient();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0) << server.AllLines();

    ServerProcess restarted(db);
    port = restarted.WaitForPort();
    ASSERT_NE(port, 0) << restarted.AllLines();
    json data;
    ASSERT_FALSE(SignIn(port, "device-1", &data).empty());
    EXPECT_EQ(data["displayName"], "After#1000");
    DropThisThreadsClient();
}
