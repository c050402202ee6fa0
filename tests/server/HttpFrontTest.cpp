// The HTTP front against raw sockets: half-closed clients, requests that are too large, too slow
// or never finished, and one address holding many connections. Each costs its sender only.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ServerHarness.h"

using namespace harness;

namespace {

using Clock = std::chrono::steady_clock;

// A TCP connection to the server on loopback, from the loopback address `source`.
class RawConnection {
public:
    RawConnection(int port, const std::string& source = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connected_ = bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                     connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawConnection() { close(fd_); }
    // The object owns its descriptor. A copy would close it a second time, perhaps after the
    // number had been given to another socket.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }
    // The server may already have closed its side. MSG_NOSIGNAL turns that into a false result
    // where SIGPIPE would end the whole test process. A partial write counts as failure too.
    bool Send(const std::string& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }
    // Ends only the sending direction; answers can still be received.
    void ShutdownWrite() { shutdown(fd_, SHUT_WR); }

    // Reads until the server closes the connection or `seconds` pass; whether it closed.
    bool ReadUntilClosed(double seconds) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            // The deadline can pass between the loop test and this line. Poll takes a negative
            // timeout as "wait forever", hence the lower bound of 1 ms below.
            int wait = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
            if (poll(&p, 1, std::max(1, wait)) <= 0) continue;
            char buffer[4096];
            ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // Both an orderly close (0) and a reset (-1) count as closed. What arrived earlier
            // stays in received_ for Answers().
            if (n <= 0) return true;
            received_.append(buffer, size_t(n));
        }
        return false;
    }
    // Reads until `answers` complete answers (header and Content-Length body) have arrived.
    bool ReadAnswers(int answers, double seconds = 10) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        // Polls in slices of 50 ms, so the deadline is noticed even when nothing arrives. A close
        // ends the wait early, and the count at the end decides the result.
        while (Answers().size() < size_t(answers) && Clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[4096];
            ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            received_.append(buffer, size_t(n));
        }
        return Answers().size() >= size_t(answers);
    }

    // Inside this class the name hides the harness's own Answer. The status is 0 when the header
    // is too short to hold one.
    struct Answer {
        int status = 0;
        std::string head;
        json body;
    };
    // The complete answers received so far.
    std::vector<Answer> Answers() const {
        // Walks the buffer from the start on each call: find the blank line, take the body length
        // from the header, step over both. Several answers on one connection therefore come out in
        // the order they were sent.
        std::vector<Answer> out;
        size_t at = 0;
        for (;;) {
            size_t end = received_.find("\r\n\r\n", at);
            if (end == std::string::npos) break;
            std::string head = received_.substr(at, end - at);
            size_t length = 0;
            // The name is 16 characters long with its colon and space, so the number starts right
            // after it. Without the header the body counts as empty.
            if (size_t cl = head.find("Content-Length: "); cl != std::string::npos) length = std::stoul(head.substr(cl + 16));
            // The body has not fully arrived. Stopping here keeps a half-received answer from
            // being counted.
            if (received_.size() < end + 4 + length) break;
            // In "HTTP/1.1 200 OK" the status follows the nine characters "HTTP/1.1 ".
            int status = head.size() > 12 ? std::stoi(head.substr(9, 3)) : 0;
            // Parsing without exceptions: a body that is not JSON becomes a discarded value, and
            // the test's own checks report it.
            out.push_back({status, head, json::parse(received_.substr(end + 4, length), nullptr, false)});
            at = end + 4 + length;
        }
        return out;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string received_;
};

// Each extra header must bring its own line end, because the text is pasted in just before
// Content-Length.
std::string PostText(const std::string& op, const std::string& body, const std::string& extraHeaders = "") {
    return "POST /v1/" + op + " HTTP/1.1\r\nHost: test\r\nContent-Type: application/json\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// With createAccount set, the same text serves for the first sign-in and for later ones to the
// same account.
const std::string kSignIn = json{{"deviceId", "device-1"}, {"createAccount", true}}.dump();

// A sign-in over a fresh connection from `source`; its status (0: no answer).
int SignInFrom(int port, const std::string& source) {
    // The connection closes on return, so a probe does not go on occupying a place under its
    // address's cap.
    RawConnection c(port, source);
    if (!c.Connected() || !c.Send(PostText("SignInWithDeviceId", kSignIn)) || !c.ReadAnswers(1)) return 0;
    return c.Answers()[0].status;
}

}  // namespace

TEST(HttpFront, AClientThatHalfClosesAfterItsRequestsStillGetsTheAnswers) {
    ServerHarness server;
    RawConnection c(server.Port());
    ASSERT_TRUE(c.Connected());
    // two requests in one write, then the client's side is shut
    ASSERT_TRUE(c.Send(PostText("SignInWithDeviceId", kSignIn) + "GET /health HTTP/1.1\r\nHost: test\r\n\r\n"));
    // The server now reads end of stream behind two complete requests. It must still answer both,
    // in order, before it closes.
    c.ShutdownWrite();
    EXPECT_TRUE(c.ReadUntilClosed(10));
    auto answers = c.Answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_TRUE(answers[0].body["data"]["sessionTicket"].is_string()) << answers[0].body;
    EXPECT_EQ(answers[1].status, 200);
    EXPECT_EQ(answers[1].body["status"], "ok");
}

TEST(HttpFront, OversizedRequestsGet413AndTheConnectionEnds) {
    ServerHarness server;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"declared body over the limit, never sent", "POST /v1/WritePlayerData HTTP/1.1\r\nHost: t\r\nContent-Length: 10000000\r\n\r\n"},
        {"header over the limit", "POST /v1/ReadInventory HTTP/1.1\r\nHost: t\r\nX-Padding: " + std::string(64 * 1024, 'p') + "\r\n\r\n"},
        {"chunked body growing over the limit", "POST /v1/WritePlayerData HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                                    [] {
                                                        std::string chunks;
                                                        // Each chunk is 0x2000 = 8192 bytes, 327680 in all,
                                                        // and the closing zero-length chunk is never sent.
                                                        // The refusal has to come while the body is still
                                                        // growing.
                                                        for (int i = 0; i < 40; ++i)
                                                            chunks += "2000\r\n" + std::string(0x2000, 'x') + "\r\n";
                                                        return chunks;
                                                    }()},
    };
    for (const Case& c : cases) {
        RawConnection raw(server.Port());
        ASSERT_TRUE(raw.Connected());
        // The result is ignored on purpose: the server may refuse and close before everything is
        // written.
        raw.Send(c.bytes);
        EXPECT_TRUE(raw.ReadUntilClosed(10)) << c.what;
        auto answers = raw.Answers();
        ASSERT_EQ(answers.size(), 1u) << c.what;
        EXPECT_EQ(answers[0].status, 413) << c.what;
        EXPECT_EQ(answers[0].body["error"], "too_large") << c.what;
        EXPECT_NE(answers[0].head.find("Connection: close"), std::string::npos) << c.what;
    }
    // A new connection is still served after the three refusals.
    EXPECT_EQ(SignInFrom(server.Port(), "127.0.0.1"), 200);
}

TEST(HttpFront, SlowRequestsAndIdleConnectionsAreClosedAtTheirDeadlines) {
    ServerHarness server(TestSettings(), FixtureTitle(), [](HttpFront::Options& o) {
        o.headerTimeoutMs = 600;
        o.readTimeoutMs = 600;
        o.keepAliveMs = 600;
    });
    RawConnection silent(server.Port());
    RawConnection slowHeader(server.Port());
    RawConnection slowBody(server.Port());
    RawConnection idle(server.Port());
    // The header takes 104 bytes, so the cut at 120 sends 16 of the 44 body bytes.
    ASSERT_TRUE(slowBody.Send(PostText("SignInWithDeviceId", kSignIn).substr(0, 120)));  // header, part of the body
    ASSERT_TRUE(idle.Send(PostText("SignInWithDeviceId", kSignIn)));
    // Once its answer is in, this connection has no request open, and only the keep-alive limit
    // can end it.
    ASSERT_TRUE(idle.ReadAnswers(1));
    EXPECT_EQ(idle.Answers()[0].status, 200);
    // one header line every 200 ms never finishes in time
    std::string header = "POST /v1/SignInWithDeviceId HTTP/1.1\r\n";
    bool slowHeaderClosed = false;
    // At most 25 * 0.2 s = 5 s. The wait for a close doubles as the pause between lines. Each line
    // arrives well within 600 ms of the last, so a limit that restarted with every read would
    // never fire.
    for (int i = 0; i < 25 && !slowHeaderClosed; ++i) {
        if (!slowHeader.Send(i == 0 ? header : "X-Line-" + std::to_string(i) + ": x\r\n")) break;
        slowHeaderClosed = slowHeader.ReadUntilClosed(0.2);
    }
    EXPECT_TRUE(slowHeaderClosed) << "a header trickling in kept its connection for 5 s";
    EXPECT_TRUE(silent.ReadUntilClosed(5));
    EXPECT_TRUE(slowBody.ReadUntilClosed(5));
    EXPECT_TRUE(idle.ReadUntilClosed(5));
    // Unfinished requests are dropped without an answer. The idle connection is left out because
    // it was answered.
    for (RawConnection* c : {&silent, &slowHeader, &slowBody}) EXPECT_TRUE(c->Answers().empty());
    for (int i = 0; i < 200 && server.service->Metrics().openConnections.load() > 0; ++i)  // the last close may still run
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.service->Metrics().openConnections.load(), 0);
}

// Slow connections from one address reach its cap and no further; other addresses are served,
// however many slow connections are open below their caps.
TEST(HttpFront, SlowConnectionsCostTheirSenderNeverOtherPlayers) {
    constexpr int kCap = 30;
    ServerHarness server(TestSettings(), FixtureTitle(), [](HttpFront::Options& o) {
        o.maxConnectionsPerAddress = kCap;
        // Long enough that the cap, and not the header deadline, is what the test meets.
        o.headerTimeoutMs = 60000;
        // ASSERT_TRUE needs a function returning void, and a failure here leaves only this lambda.
        ASSERT_TRUE(o.trustedProxies.Add({"127.0.0.3"}, nullptr));
    });
    // Held by pointer, because a RawConnection can be neither copied nor moved.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int a = 0; a < 10; ++a)  // 300 unfinished requests from ten addresses, each at its cap
        for (int i = 0; i < kCap; ++i) {
            slow.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.1." + std::to_string(a + 1)));
            // The blank line that would end the header is missing, so each request stays open.
            ASSERT_TRUE(slow.back()->Send("POST /v1/SignInWithDeviceId HTTP/1.1\r\nHost: t\r\n"));
        }
    // A connect can succeed before the server has accepted it, so the gauge is given up to 2 s to
    // reach 300.
    for (int i = 0; i < 200 && server.service->Metrics().openConnections.load() < 10 * kCap; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.service->Metrics().openConnections.load(), 10 * kCap);

    RawConnection overCap(server.Port(), "127.0.1.1");
    // A complete request that would be answered if the connection were let in. The send may fail,
    // so its result is not checked.
    overCap.Send(PostText("SignInWithDeviceId", kSignIn));
    EXPECT_TRUE(overCap.ReadUntilClosed(5)) << "the address's cap let one more in";
    EXPECT_TRUE(overCap.Answers().empty());
    EXPECT_EQ(SignInFrom(server.Port(), "127.0.0.2"), 200);
    // a trusted proxy carries many players: it is not capped
    std::vector<std::unique_ptr<RawConnection>> proxied;
    // 35 connections from one address, five over the cap, each forwarded for a different player.
    // All are opened before the first answer is read.
    for (int i = 0; i < kCap + 5; ++i) {
        proxied.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.0.3"));
        proxied.back()->Send(PostText("SignInWithDeviceId", kSignIn, "X-Forwarded-For: 10.9.0." + std::to_string(i) + "\r\n"));
    }
    for (auto& p : proxied) {
        ASSERT_TRUE(p->ReadAnswers(1));
        EXPECT_EQ(p->Answers()[0].status, 200);
    }
    EXPECT_GE(server.service->Metrics().connectionsRefused.load(), 1);
    // once its slow connections are gone, the address is served again
    slow.clear();
    int status = 0;
    // The server frees the places only once it notices the closes, so a refused sign-in (0) is
    // tried again after 20 ms.
    for (int i = 0; i < 100 && status != 200; ++i) {
        status = SignInFrom(server.Port(), "127.0.1.1");
        if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(status, 200);
}
