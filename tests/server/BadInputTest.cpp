/*
 * Sends a running server requests it must refuse (broken JSON, wrong types, oversized or deeply
 * nested bodies, too many calls) and expects a JSON error with the right status. Each server test
 * starts its own ServerHarness, so accounts and rate counters do not carry over between tests. Raw
 * text goes through Post, since a json value could not hold broken input; well-formed bodies go
 * through Call or Fn. Several tests finish with a valid request or a look at the balances, to show
 * that the refusals left the server working and the account unchanged.
 */
#include <gtest/gtest.h>

#include <set>

#include "ServerHarness.h"
#include "server/RequestFields.h"

using namespace harness;

namespace {
// The order matters: on a const json, operator[] with a missing key is undefined behaviour, so
// contains() has to come first. The message only has to be present, its type is not checked.
bool IsErrorJson(const Answer& a) {
    return a.body.is_object() && a.body.contains("error") && a.body["error"].is_string() && a.body.contains("message");
}
}  // namespace

// All cases carry a valid ticket, so none can fail merely for want of a session. The three 404
// cases send a well-formed empty object, which leaves the path as the only thing wrong; the last
// case sends 300 * 1024 = 307200 characters of data and must get 413, not 400.
TEST(BadInput, MalformedRequestsGetJsonErrorsWithTheirStatus) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        int status;
    } cases[] = {
        {"not JSON", "/v1/ReadInventory", "{\"unclosed\": ", 400},
        {"not an object", "/v1/ReadInventory", "[1,2]", 400},
        {"bad UTF-8", "/v1/SetDisplayName", "{\"displayName\":\"\xff\xfe\"}", 400},
        {"unknown operation", "/v1/DropAllTables", "{}", 404},
        {"no operation", "/v1/", "{}", 404},
        {"other path", "/admin", "{}", 404},
        {"body over the limit", "/v1/WritePlayerData", "{\"data\":{\"k\":\"" + std::string(300 * 1024, 'x') + "\"}}", 413},
    };
    for (const Case& c : cases) {
        Answer a = Post(server.Port(), c.path, c.body, t);
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_TRUE(IsErrorJson(a)) << c.what << ": " << a.body;
    }
    // An unknown function name gets the same 404 and error form as an unknown operation.
    Answer fn = server.Fn(t, "deleteEverything");
    EXPECT_EQ(fn.status, 404);
    EXPECT_TRUE(IsErrorJson(fn));
    // the server still serves
    EXPECT_EQ(server.Call("ReadInventory", json::object(), t).status, 200);
}

// These bodies are valid JSON for known operations, with a bad field in each. The long texts have
// lengths such as 129, 1025 and 65. The prices 1e30 and 18446744073709551615 (2^64 - 1) do not fit
// a signed 64-bit integer, so they must be refused rather than converted.
TEST(BadInput, OverLongTextsAndOutOfRangeNumbersAreRefused) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    struct Case {
        const char* op;
        json body;
    } cases[] = {
        {"SignInWithDeviceId", {{"deviceId", std::string(129, 'd')}, {"createAccount", true}}},
        {"SignInWithDeviceId", {{"deviceId", ""}, {"createAccount", true}}},
        {"SignInWithDeviceId", {{"deviceId", 42}, {"createAccount", true}}},
        {"SignInWithDeviceId", {{"deviceId", "x"}, {"createAccount", "yes"}}},
        {"WritePlayerData", {{"data", {{"flag_id", std::string(1025, '1')}}}}},
        {"WritePlayerData", {{"data", {{"bad key!", "1"}}}}},
        {"WritePlayerData", {{"data", {{"flag_id", 12}}}}},
        {"WritePlayerData", {{"data", json::object()}}},
        {"BuyItem", {{"itemId", "free_coin_bundle"}, {"price", 1e30}, {"currency", "AD"}}},
        {"BuyItem", {{"itemId", "free_coin_bundle"}, {"price", 18446744073709551615ull}, {"currency", "AD"}}},
        {"RedeemCouponCode", {{"couponCode", std::string(65, 'C')}}},
        {"ReadLeaderboard", {{"statisticName", "mmr_elo"}, {"maxResultsCount", 1000000}}},
        {"CallServerFunction", {{"functionName", "RequestDailyReward"}, {"functionParameter", {{"dailyCount", -5}}}}},
        {"CallServerFunction", {{"functionName", "upgradeUnit"}, {"functionParameter", {{"targetUnit", std::string(200, 'u')}}}}},
        {"CallServerFunction", {{"functionName", "gameStart"}, {"functionParameter", {{"shouldReturnJson", 1}}}}},
        {"CallServerFunction", {{"functionName", "gameComplete"}, {"functionParameter", {{"fightResultMode", 7}}}}},
        {"CallServerFunction", {{"functionName", "gameComplete"}, {"functionParameter", "text"}}},
    };
    for (const Case& c : cases) {
        Answer a = server.Call(c.op, c.body, t);
        // The dump is cut to 120 characters because some bodies hold over a thousand.
        EXPECT_EQ(a.status, 400) << c.op << " " << c.body.dump().substr(0, 120);
        EXPECT_TRUE(IsErrorJson(a));
    }
    // Still the starting balances: no refused purchase, coupon or daily reward charged or paid
    // anything.
    EXPECT_EQ(server.Balances(t), (json{{"CO", 1000}, {"AD", 5}, {"DR", 1}}));
}

TEST(BadInput, PlayerDataKeepsAtMostAHundredKeys) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    for (int batch = 0; batch < 5; ++batch) {
        json data = json::object();
        // Batches 0 to 4 write twenty new keys each, k0 to k99; the last is 4 * 20 + 19 = 99. The
        // write is asserted because the checks below mean nothing unless exactly 100 keys are
        // stored.
        for (int i = 0; i < 20; ++i) data["k" + std::to_string(batch * 20 + i)] = "v";
        ASSERT_EQ(server.Call("WritePlayerData", {{"data", data}}, t).status, 200);
    }
    EXPECT_EQ(server.Call("WritePlayerData", {{"data", {{"k0", "changed"}}}}, t).status, 200);  // an existing key
    // This would be key 101. The rewrite of k0 above passes because the count stays at 100.
    EXPECT_EQ(server.Call("WritePlayerData", {{"data", {{"one_more", "v"}}}}, t).status, 400);
}

TEST(BadInput, RequestsBeyondTheRateLimitsGet429) {
    {
        // The two limits are tested on separate servers, so that calls counted in one block cannot
        // use up the allowance of the other.
        ServiceSettings s = TestSettings();
        s.sessionRatePerSecond = 0.001;  // practically no refill during the test
        s.sessionBurst = 5;
        ServerHarness server(s);
        std::string a = server.SignIn("a"), b = server.SignIn("b");
        // All five calls of the burst must pass, so the sign-in before them may not take from the
        // session's allowance. At 0.001 per second one more call would take about 1000 seconds to
        // earn.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(server.Call("ReadTitleData", json::object(), a).status, 200) << i;
        Answer limited = server.Call("ReadTitleData", json::object(), a);
        EXPECT_EQ(limited.status, 429);
        EXPECT_TRUE(IsErrorJson(limited));
        EXPECT_EQ(server.Call("ReadTitleData", json::object(), b).status, 200);  // another session is not affected
    }
    {
        ServiceSettings s = TestSettings();
        s.addressRatePerSecond = 0.001;
        s.addressBurst = 3;
        ServerHarness server(s);
        // The same valid sign-in is repeated, so only the number of requests from this address can
        // turn the fourth into a 429. No session exists before the first call, which is why this
        // limit cannot hang on a ticket.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(server.Call("SignInWithDeviceId", {{"deviceId", "x"}, {"createAccount", true}}).status, 200);
        EXPECT_EQ(server.Call("SignInWithDeviceId", {{"deviceId", "x"}, {"createAccount", true}}).status, 429);
    }
}

// The depth is measured before parsing: brackets inside strings, escaped quotes included, do not count.
TEST(BadInput, NestingDepthCountsOnlyBracketsOutsideStrings) {
    // In the second case the escaped quote keeps the string open, so its [[ is text and the depth
    // is { [ [ = 3. In the third the backslash itself is escaped, so the next quote does close the
    // string and { [ gives 2. The result is the deepest point reached, not a balance: the unclosed
    // [[[ gives 3. Text that ends inside a string, right after a backslash, must end the scan
    // cleanly with 0.
    struct Case {
        const char* text;
        size_t depth;
    } cases[] = {
        {R"({"a":"[[[["})", 1},
        {R"({"a":"\"[[","b":[[1]]})", 3},
        {R"({"a":"\\","b":[1]})", 2},
        {R"({"a":"\\\"]]]]","b":{"c":[{}]}})", 4},
        {"[[[", 3},
        {R"("abc\)", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestFields::NestingDepth(c.text), c.depth) << c.text;
}

TEST(BadInput, DeeplyNestedJsonIsRefusedWithoutHarm) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    // 200000 characters, well below the 300 KB body that gets 413 above, so the 400 is for the
    // depth and not the size. A recursive walk over such a value could exhaust the stack. It is
    // tried both without a session, in a sign-in, and with one, in a function parameter.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    Answer a = Post(server.Port(), "/v1/SignInWithDeviceId",
                    "{\"deviceId\":\"d\",\"createAccount\":true,\"infoRequest\":{\"readOnlyDataKeys\":" + deep + "}}");
    EXPECT_EQ(a.status, 400);
    a = Post(server.Port(), "/v1/CallServerFunction", "{\"functionName\":\"rankOfPlayer\",\"functionParameter\":{\"x\":" + deep + "}}", t);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(server.Call("ReadInventory", json::object(), t).status, 200);
}

// Every operation name of the wire contract is served, never answered as an unknown operation;
// without a session the game's operations past the sign-ins ask for one.
TEST(BadInput, EveryOperationOfTheWireIsKnown) {
    ServerHarness server;
    // These six may fail here for other reasons, such as missing fields, so only the
    // unknown-operation answer is ruled out for them.
    const std::set<std::string> withoutSession = {"SignInWithDeviceId", "SignInWithCustomId",    "PlatformCreateAccount",
                                                  "PlatformSignIn",     "PlatformIdentityToken", "PlatformSignOut"};
    for (const char* op : {"SignInWithDeviceId",
                           "SignInWithCustomId",
                           "ReadTitleData",
                           "ReadCatalog",
                           "ReadInventory",
                           "ReadPlayerReadOnlyData",
                           "WritePlayerData",
                           "CallServerFunction",
                           "BuyItem",
                           "RedeemCouponCode",
                           "SetDisplayName",
                           "AttachCustomId",
                           "AttachPlatformAccount",
                           "ReadLeaderboard",
                           "ReadLeaderboardAroundPlayer",
                           "Logout",
                           "PlatformCreateAccount",
                           "PlatformSignIn",
                           "PlatformIdentityToken",
                           "PlatformSignOut"}) {
        Answer a = server.Call(op, json::object());
        // value() yields an empty string when there is no error field, so a successful answer
        // passes this check too.
        EXPECT_NE(a.body.value("error", ""), "operation_not_found") << op;
        if (!withoutSession.count(op)) {
            EXPECT_EQ(a.status, 401) << op << ": " << a.body;
        }
    }
}
