/*
 * Feeds hand-written JSON answers through the backend client and checks which numbers it accepts
 * as int. A stub transport replies at once with whatever body it holds, so each request needs its
 * body set beforehand. The test signs in first, then walks a table of cases: each swaps in a new
 * body, starts one read, steps the world and compares the single recorded outcome with the
 * expected number or error text.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/Log.h"
#include "platform/WireBackendClient.h"
#include "platform/World.h"

namespace {

// Answers every request with 200 and the same body.
class CannedWire : public WireBackendClient {
public:
    std::string answer;

protected:
    // The reply is given before this call returns, with the body held at that moment; changing
    // answer later affects only later requests.
    void Send(const std::string&, std::string, std::string, Delivery done) override { done(200, answer); }
};

// What one read of the client gave: its number, or the error's message.
struct Outcome {
    std::optional<int> number;
    std::string error;
};

}  // namespace

// The numbers of balances, grants and leaderboard rows: an int is read as sent; a number that is
// no int makes the answer unreadable, and the error names the member and the value.
TEST(WireBackendClient, NumbersOfAnswersAreIntsOrTheAnswerIsUnreadable) {
    enum class Read { Balance, Grant, Position, StatValue };
    struct Case {
        Read read;
        const char* data;  // the answer's "data" member
        // Empty means the read must fail, and only then is the error fragment compared.
        std::optional<int> number;
        const char* error;  // a fragment of the error's message when unreadable
    };
    // The fragments quote the value as the client prints it, not as it was sent: 3e9 comes back as
    // 3000000000.0, and the twenty nines as 1e+20. A row without a position is no error but reads
    // as 0. 2147483647 is the largest 32-bit int, so it marks the upper edge that still passes.
    const Case cases[] = {
        {Read::Balance, R"({"virtualCurrency": {"CO": 1200}})", 1200, ""},
        {Read::Balance, R"({"virtualCurrency": {"CO": 2147483647}})", 2147483647, ""},
        {Read::Balance, R"({"virtualCurrency": {"CO": 3000000000}})", std::nullopt, "virtualCurrency.CO is no int: 3000000000"},
        {Read::Balance, R"({"virtualCurrency": {"CO": 1e300}})", std::nullopt, "virtualCurrency.CO is no int: 1e+300"},
        {Read::Balance, R"({"virtualCurrency": {"CO": -5000000000}})", std::nullopt, "virtualCurrency.CO is no int: -5000000000"},
        {Read::Balance, R"({"virtualCurrency": {"CO": "12"}})", std::nullopt, "virtualCurrency.CO is no int: \"12\""},
        {Read::Grant, R"({"items": [{"itemId": "pack", "grants": {"CO": 500}}]})", 500, ""},
        {Read::Grant, R"({"items": [{"itemId": "pack", "grants": {"CO": 0.5}}]})", std::nullopt, "grants.CO is no int: 0.5"},
        {Read::Position, R"({"leaderboard": [{"position": 3, "statValue": 1500}]})", 3, ""},
        {Read::Position, R"({"leaderboard": [{"statValue": 1500}]})", 0, ""},
        {Read::Position, R"({"leaderboard": [{"position": 3e9, "statValue": 1500}]})", std::nullopt, "position is no int: 3000000000.0"},
        {Read::StatValue, R"({"leaderboard": [{"position": 1, "statValue": 1500}]})", 1500, ""},
        {Read::StatValue, R"({"leaderboard": [{"position": 1, "statValue": 99999999999999999999}]})", std::nullopt,
         "statValue is no int: 1e+20"},
    };
    Log::SetSink({});
    World world;
    CannedWire wire;
    wire.answer = R"({"data": {"playerId": "p", "sessionTicket": "t"}})";
    wire.SignInWithDeviceId("device", "model", "os", true, {}, nullptr, nullptr);
    world.Step();
    ASSERT_TRUE(wire.IsSignedIn());
    for (const Case& c : cases) {
        wire.answer = std::string(R"({"data": )") + c.data + "}";
        // Stays empty until a callback runs, so a read that reports neither success nor failure
        // stops the test below instead of passing as a failed read.
        std::optional<Outcome> outcome;
        auto failed = [&](const BackendError& e) { outcome = Outcome{std::nullopt, e.message}; };
        // Serves both leaderboard kinds; the case decides which field of the first row is kept. An
        // empty list makes at(0) throw.
        auto rows = [&](const std::vector<BackendLeaderboardRow>& r) {
            outcome = Outcome{c.read == Read::Position ? r.at(0).position : r.at(0).statValue, ""};
        };
        switch (c.read) {
            case Read::Balance:
                wire.ReadInventory([&](const std::map<std::string, int>& b) { outcome = Outcome{b.at("CO"), ""}; }, failed);
                break;
            case Read::Grant:
                wire.ReadCatalog([&](const std::vector<BackendCatalogItem>& i) { outcome = Outcome{i.at(0).grants.at("CO"), ""}; }, failed);
                break;
            case Read::Position:
            case Read::StatValue: wire.ReadLeaderboard("elo", 0, 10, rows, failed); break;
        }
        world.Step();
        ASSERT_TRUE(outcome) << c.data;
        EXPECT_EQ(outcome->number, c.number) << c.data;
        // Tests whether a number is expected, not its value, so the case that expects 0 takes this
        // branch too.
        if (c.number) {
            EXPECT_EQ(outcome->error, "") << c.data;
        } else {
            EXPECT_NE(outcome->error.find("unreadable answer"), std::string::npos) << outcome->error;
            EXPECT_NE(outcome->error.find(c.error), std::string::npos) << outcome->error;
        }
    }
}
