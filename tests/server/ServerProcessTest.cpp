// The built brelvak-server binary: start-up, clean stop on SIGTERM, and no acknowledged write lost
// on SIGKILL.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "BattleRecords.h"
#include "ServerHarness.h"

using namespace harness;

namespace {

// brelvak-server run as a child process; its standard error is collected line by line.
class ServerProcess {
public:
    ServerProcess(const std::string& db, std::vector<std::string> extra = {}) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> args = {std::string(BRELVAK_BUILD_DIR) + "/brelvak-server", "--db", db, "--listen", "127.0.0.1:0",
                                         "--title", FixtureTitle()};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            unsetenv("BRELVAK_PLATFORM_KEY");
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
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
                for (size_t nl; (nl = partial.find('\n')) != std::string::npos; partial.erase(0, nl + 1)) lines_.push_back(partial.substr(0, nl));
                changed_.notify_all();
            }
            close(fd);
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
            return port != 0;
        });
        return port;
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
    // Exit status, or -1 after a signal.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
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
    TempDir dir;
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
    TempDir dir;
    auto run = [&](std::vector<std::string> args) {
        ServerProcess p(dir.File("server.db"), args);
        return p.Wait();
    };
    EXPECT_EQ(run({"--no-such-option"}), 2);
    EXPECT_EQ(run({"--listen", "nonsense"}), 2);
    EXPECT_EQ(run({"--title", dir.File("missing-title")}), 1);
}

// Writers keep going until the server is killed; every write it acknowledged must be there after
// a restart, and at most the one in flight beyond it.
TEST(ServerProcess, NoAcknowledgedWriteIsLostOnSigkill) {
    TempDir dir;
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
                        ok = Post(port, "/v1/SetDisplayName", json{{"displayName", "n" + std::to_string(i)}}.dump(), ticket).status == 200;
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
        // kill in the middle of the load, once every writer has written a few times
        for (int spins = 0; spins < 6000 && total < 40 * kWriters; ++spins) std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
