// The game's two backend clients against a real service: HTTP to a loopback server, and the
// embedded service core over its own SQLite file. Answers arrive on the main thread only.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ServerHarness.h"
#include "platform/HttpBackendClient.h"
#include "platform/Resources.h"
#include "platform/SocialService.h"
#include "platform/World.h"
#include "server/EmbeddedBackendClient.h"

using namespace harness;

namespace {

// The test parameter: SetUp picks the client by it, so each TEST_P body runs once per transport.
enum class Transport { Http, Embedded };

// Steps the world until `done` holds; false after 30 s of real time.
bool StepUntil(World& world, const std::function<bool()>& done) {
    // Uses the steady clock, so neither the harness clock nor a change of the system time can
    // shorten or stretch the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Callbacks are delivered from within Step, so a condition that waits for one would never
        // become true without it.
        world.Step();
        // A short sleep leaves processor time to the threads that do the work, while keeping the
        // delay after an answer small.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Gives every test a fresh client over a fresh store. Tests talk to the client only through Await,
// or StepUntil directly, because an answer needs the world to be stepped on this thread.
class BackendClientTest : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        if (GetParam() == Transport::Http) {
            // Only this branch creates a server. With the embedded client the pointer stays null,
            // so a test must check it before touching the server's clock.
            server = std::make_unique<ServerHarness>();
            client = std::make_unique<HttpBackendClient>("http://127.0.0.1:" + std::to_string(server->Port()));
        } else {
            ServiceSettings settings = TestSettings();
            std::string error;
            client = EmbeddedBackendClient::Open(dir.File("embedded.db"), FixtureTitle(), settings, &error);
            // A fatal failure in SetUp makes the framework skip the test body, so no test runs
            // with a null client.
            ASSERT_TRUE(client) << error;
        }
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        // The client goes first, while the server it talks to is still up; the world and the
        // folder are members and outlive both.
        client.reset();
        server.reset();
    }

    // Runs one call and waits for its single callback; fails the test on a second one.
    template <typename Start>
    void Await(Start start) {
        // The callback counts into this local by reference, so it may only run while Await is
        // still on the stack.
        int calls = 0;
        // The starter receives one callable and has to wire it to both the success and the error
        // path; a path that leaves it out would cost the full timeout.
        start([&] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << "a callback ran off the main thread";
            ++calls;
        });
        // The assertion leaves only Await, not the test that called it, so the test goes on after
        // a missing callback.
        ASSERT_TRUE(StepUntil(world, [&] { return calls > 0; })) << "no callback";
        // A few more steps give a wrongly repeated callback the chance to arrive and be counted
        // before the check for exactly one.
        for (int i = 0; i < 3; ++i) world.Step();
        EXPECT_EQ(calls, 1);
    }

    void SignIn() {
        Await([&](auto answered) {
            // The callbacks copy "answered" because the starter's parameter is gone by the time
            // they run, after the starter has returned.
            client->SignInWithDeviceId(
                "device-1", "Desktop", "Linux", true, BackendInfoRequest{},
                [&, answered](const BackendSignInResult& r) {
                    EXPECT_TRUE(client->IsSignedIn());
                    EXPECT_FALSE(r.playerId.empty());
                    answered();
                },
                [answered](const BackendError& e) {
                    ADD_FAILURE() << e.message;
                    answered();
                });
        });
    }

    World world;
    TempFolder dir;
    std::unique_ptr<ServerHarness> server;
    std::unique_ptr<WireBackendClient> client;
    std::thread::id mainThread;
};

// Builds the error callback for calls that should succeed. It records the failure and still
// reports an answer, so Await ends at once instead of waiting 30 seconds.
BackendClient::ErrorCallback Unexpected(std::function<void()> answered) {
    return [answered](const BackendError& e) {
        ADD_FAILURE() << "unexpected error " << e.status << ": " << e.message;
        answered();
    };
}

}  // namespace

// The calls build on each other: the purchase, the coupon and the upgrade all feed the balances
// checked later, and the display name turns up on the leaderboard. Changing their order or adding
// a call that moves currency changes the expected numbers.
TEST_P(BackendClientTest, EveryOperationAnswersOnceOnTheMainThread) {
    EXPECT_FALSE(client->IsSignedIn());
    bool early = false;
    // Made before sign-in, so either outcome will do; what counts is that neither callback has run
    // when the call returns.
    client->ReadInventory([&](const auto&) { early = true; }, [&](const BackendError&) { early = true; });
    EXPECT_FALSE(early) << "callbacks never run inside the call";
    // Lets the answer arrive now, since both callbacks write to a local variable, and keeps it
    // from mixing with the calls that follow.
    StepUntil(world, [&] { return early; });
    SignIn();

    Await([&](auto done) {
        client->ReadInventory(
            [=](const std::map<std::string, int>& b) {
                EXPECT_EQ(b, (std::map<std::string, int>{{"CO", 1000}, {"AD", 5}, {"DR", 1}}));
                done();
            },
            Unexpected(done));
    });
    Await([&](auto done) {
        client->ReadTitleData(
            [=](const BackendClient::TextMap& t) {
                EXPECT_EQ(t.at("price_tier_02"), "150");
                EXPECT_TRUE(t.count("start_tier"));
                done();
            },
            Unexpected(done));
    });
    Await([&](auto done) {
        client->ReadCatalog(
            [=](const std::vector<BackendCatalogItem>& items) {
                // On a wrong size this leaves the callback before items[0] is touched. "done" is
                // then not called, so Await reports a timeout as well.
                ASSERT_EQ(items.size(), 1u);
                EXPECT_EQ(items[0].itemId, "free_coin_bundle");
                EXPECT_EQ(items[0].grants.at("CO"), 200);
                done();
            },
            Unexpected(done));
    });
    // Costs 1 AD and grants 200 CO, so AD falls from 5 to 4 and CO rises from 1000 to 1200.
    Await([&](auto done) { client->BuyItem("free_coin_bundle", 1, "AD", done, Unexpected(done)); });
    // Adds another 1000 CO, which makes 2200.
    Await([&](auto done) { client->RedeemCouponCode("BRELVAK-WELCOME", done, Unexpected(done)); });
    Await([&](auto done) { client->SetDisplayName("Knight#1234", done, Unexpected(done)); });
    Await([&](auto done) { client->WritePlayerData({{"flag_id", "12"}}, done, Unexpected(done)); });
    Await([&](auto done) {
        // The upgrade is not free: it takes the 150 CO that the title data gave as price_tier_02,
        // leaving 2050.
        client->CallServerFunction(
            "upgradeUnit", nlohmann::ordered_json{{"targetUnit", "CharacterOrcPeon"}, {"isFree", false}}, true,
            [=](const BackendFunctionResult& r) {
                EXPECT_EQ(r.functionResult["result"], true);
                EXPECT_FALSE(r.logs.empty());
                done();
            },
            Unexpected(done));
    });
    Await([&](auto done) {
        client->ReadPlayerReadOnlyData(
            [=](const BackendClient::TextMap& d) {
                // The tier raised by the server function comes back as text, like the other values
                // in this map.
                EXPECT_EQ(d.at("tier_CharacterOrcPeon"), "2");
                done();
            },
            Unexpected(done));
    });
    Await([&](auto done) {
        client->ReadInventory(
            [=](const std::map<std::string, int>& b) {
                // Starting balance, bundle, coupon and upgrade price in that order: 1000 + 200 +
                // 1000 - 150 = 2050.
                EXPECT_EQ(b.at("CO"), 1000 + 200 + 1000 - 150);
                EXPECT_EQ(b.at("AD"), 4);
                done();
            },
            Unexpected(done));
    });
    Await([&](auto done) {
        client->CallServerFunction(
            "rankOfPlayer", std::nullopt, true,
            [=](const BackendFunctionResult& r) {
                EXPECT_EQ(r.functionResult["elo"], 1500);
                done();
            },
            Unexpected(done));
    });
    Await([&](auto done) {
        client->ReadLeaderboard(
            "mmr_elo", 0, 10,
            [=](const std::vector<BackendLeaderboardRow>& rows) {
                ASSERT_EQ(rows.size(), 1u);
                // Positions count from 1, although the requested range starts at 0.
                EXPECT_EQ(rows[0].position, 1);
                EXPECT_EQ(rows[0].displayName, "Knight#1234");
                EXPECT_EQ(rows[0].statValue, 1500);
                done();
            },
            Unexpected(done));
    });
    Await([&](auto done) {
        client->ReadLeaderboardAroundPlayer(
            "mmr_elo", 1,
            [=](const std::vector<BackendLeaderboardRow>& rows) {
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(rows[0].position, 1);
                done();
            },
            Unexpected(done));
    });
}

// Each refusal must reach the error callback with the status the service chose: 401 without a
// session, 400 for an unknown coupon and 404 for an unknown function. The success callbacks fail
// the test but still answer, so that Await does not hang.
TEST_P(BackendClientTest, RefusalsArriveAsErrorsWithTheServiceReason) {
    Await([&](auto done) {
        client->ReadTitleData(
            [=](const auto&) {
                ADD_FAILURE();
                done();
            },
            [=](const BackendError& e) {
                EXPECT_EQ(e.status, 401);  // not signed in
                done();
            });
    });
    SignIn();
    Await([&](auto done) {
        client->RedeemCouponCode(
            "NOT-A-REAL-COUPON",
            [=] {
                ADD_FAILURE();
                done();
            },
            [=](const BackendError& e) {
                EXPECT_EQ(e.status, 400);
                // The message has to name the operation, so that a logged error can be matched to
                // its call.
                EXPECT_NE(e.message.find("RedeemCouponCode"), std::string::npos);
                done();
            });
    });
    Await([&](auto done) {
        client->CallServerFunction(
            "noSuchFunction", std::nullopt, true,
            [=](const auto&) {
                ADD_FAILURE();
                done();
            },
            [=](const BackendError& e) {
                EXPECT_EQ(e.status, 404);
                done();
            });
    });
}

namespace {
// The platform account over the client's own transport, as the game wires it.
std::unique_ptr<SocialService> PlatformOn(WireBackendClient& client, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return std::make_unique<SocialService>(SocialService::Options{
        folder.string(),
        [&client](const std::string& op, std::string body, std::string ticket, std::function<void(int, std::string)> done) {
            // The client is held by reference, so it must outlive the account object. The tests
            // keep these objects as locals, which are destroyed before TearDown resets the client.
            client.SendOther(op, std::move(body), std::move(ticket), std::move(done));
        }});
}
// Makes the client ask this account for a token when it needs to prove a custom id. The account is
// captured by reference, so no custom-id call may start once it is gone.
void UseTokensOf(WireBackendClient& client, SocialService& social) {
    client.SetIdentityTokenSource(
        [&social](const std::string& id, BackendClient::TokenDone done) { social.RequestIdentityToken(id, done); });
}
}  // namespace

// Follows one player over two machines: a guest is linked to a platform account on the first, then
// reached by name and password from the second, whose folder starts empty. Both machines share one
// client, so what tells them apart is the folder and the current token source.
TEST_P(BackendClientTest, APasswordSignInOnASecondMachineReachesTheLinkedAccount) {
    if (server) server->clock.Set(std::time(nullptr));  // tokens are stamped with the real time
    auto first = PlatformOn(*client, dir.Path() / "machine-1");
    UseTokensOf(*client, *first);
    // Before the platform has signed its user in there is no token, and the service refuses.
    Await([&](auto done) {
        client->SignInWithCustomId(
            "pa-0123", true, BackendInfoRequest{},
            [=](const auto&) {
                ADD_FAILURE();
                done();
            },
            [=](const BackendError& e) {
                EXPECT_EQ(e.status, 401);
                done();
            });
    });
    std::string guestPlayer;
    Await([&](auto done) {
        client->SignInWithDeviceId(
            "device-1", "Desktop", "Linux", true, BackendInfoRequest{},
            [&, done](const BackendSignInResult& r) {
                guestPlayer = r.playerId;
                done();
            },
            Unexpected(done));
    });
    using R = SocialService::SignInResult;
    auto answer = [&](SocialService& social, bool create, const char* name, const char* password) {
        // Starts with a result that no check below expects, so a callback that never came cannot
        // pass for a real answer.
        R result = R::Network;
        Await([&](auto done) {
            auto finished = [&result, done](R r) {
                result = r;
                done();
            };
            if (create)
                social.CreateAccount(name, password, finished);
            else
                social.SignIn(name, password, finished);
        });
        return result;
    };
    ASSERT_EQ(answer(*first, true, "Linker", "password 1"), R::Ok);
    // Links the platform user to the player signed in at this moment, so the guest sign-in and the
    // account creation must both come first.
    Await([&](auto done) { client->AttachCustomId(first->UserId(), false, done, Unexpected(done)); });

    // The second machine's data folder holds nothing of the first's.
    auto second = PlatformOn(*client, dir.Path() / "machine-2");
    EXPECT_FALSE(second->IsAuthenticated());
    // A wrong password and an unknown name give the same result, so the answer does not tell
    // whether a name exists.
    EXPECT_EQ(answer(*second, false, "Linker", "password 2"), R::BadCredentials);
    EXPECT_EQ(answer(*second, false, "Nobody", "password 1"), R::BadCredentials);
    // The account was created as "Linker"; the lower-case spelling must find it too.
    ASSERT_EQ(answer(*second, false, "linker", "password 1"), R::Ok);
    EXPECT_EQ(second->UserId(), first->UserId());
    // Has to come before the next sign-in. Otherwise the token would still come from the first
    // machine and the test would say nothing about the second.
    UseTokensOf(*client, *second);
    Await([&](auto done) {
        client->SignInWithCustomId(
            second->UserId(), true, BackendInfoRequest{},
            [&, done](const BackendSignInResult& r) {
                // Creation was allowed in the call, so this shows that the linked player was found
                // and no new one was made.
                EXPECT_FALSE(r.newlyCreated);
                EXPECT_EQ(r.playerId, guestPlayer);  // the guest account, reached through the platform
                done();
            },
            Unexpected(done));
    });
    // A token is only ever made for the platform's own user.
    std::optional<std::optional<std::string>> other;
    second->RequestIdentityToken("someone-else", [&](const std::optional<std::string>& t) { other = t; });
    ASSERT_TRUE(StepUntil(world, [&] { return other.has_value(); }));
    EXPECT_FALSE(other->has_value());

    // The sign-in is kept (owner-only, no password) and signs the next run in at once; signing
    // out ends it on the service too.
    const auto kept = dir.Path() / "machine-2" / SocialService::kSessionFile;
    // Masks out the owner's bits, which are not judged here. A missing file fails too, because its
    // permissions are reported as unknown, with all these bits set.
    EXPECT_EQ(std::filesystem::status(kept).permissions() & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // Both passwords tried on this machine begin with this word, so one search covers them.
    EXPECT_EQ(ReadFileText(kept.string()).value_or("").find("password"), std::string::npos);
    // A new object over the same folder stands for a restart of the game: all it has to go on is
    // the kept file.
    auto nextRun = PlatformOn(*client, dir.Path() / "machine-2");
    Await([&](auto done) {
        nextRun->Authenticate([=](bool ok) {
            EXPECT_TRUE(ok);
            done();
        });
    });
    // Signing out must remove the file as well as end the ticket, as the next run would otherwise
    // start from a session that is already over.
    Await([&](auto done) { nextRun->SignOut(done); });
    EXPECT_FALSE(std::filesystem::exists(kept));
    // The first machine's ticket is still good, the second's ended: a run there must sign in again.
    auto afterSignOut = PlatformOn(*client, dir.Path() / "machine-2");
    Await([&](auto done) {
        afterSignOut->Authenticate([=](bool ok) {
            EXPECT_FALSE(ok);
            done();
        });
    });
}

// Checks both sides of a logout: the client forgets that it is signed in, and a later call is
// refused with 401.
TEST_P(BackendClientTest, LogoutEndsTheSessionOnTheService) {
    SignIn();
    Await([&](auto done) { client->Logout(done, Unexpected(done)); });
    EXPECT_FALSE(client->IsSignedIn());
    Await([&](auto done) {
        client->ReadInventory(
            [=](const auto&) {
                ADD_FAILURE();
                done();
            },
            [=](const BackendError& e) {
                EXPECT_EQ(e.status, 401);
                done();
            });
    });
}

// The name function gives readable test names, ending in /Http or /Embedded instead of an index.
INSTANTIATE_TEST_SUITE_P(Transports, BackendClientTest, ::testing::Values(Transport::Http, Transport::Embedded),
                         [](const auto& param) { return param.param == Transport::Http ? "Http" : "Embedded"; });

TEST(HttpBackendClient, AnUnreachableServerAndAStoppedClientStillAnswerEveryCallOnce) {
    World world;
    int errors = 0, successes = 0;
    {
        // a port nothing listens on: bind one, then close it
        int port = 0;
        {
            // The port is left at 0 in the zeroed address, so the system picks a free one;
            // getsockname then tells which. Once the socket is closed, connections to that port
            // are refused.
            int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t len = sizeof addr;
            ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), len), 0);
            getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
            port = ntohs(addr.sin_port);
            close(s);
        }
        HttpBackendClient client("http://127.0.0.1:" + std::to_string(port), {1, 2, 2});
        client.SignInWithDeviceId(
            "d", "m", "o", true, {}, [&](const auto&) { ++successes; },
            [&](const BackendError& e) {
                // Status 0 means that no HTTP answer came at all, unlike the 4xx codes of a
                // service refusal.
                EXPECT_EQ(e.status, 0);
                ++errors;
            });
        // The first failure is awaited on its own, so the count stands at exactly 1 before the
        // burst of 20 calls begins.
        ASSERT_TRUE(StepUntil(world, [&] { return errors == 1; }));
        for (int i = 0; i < 20; ++i)
            client.SignInWithDeviceId(
                "d", "m", "o", true, {}, [&](const auto&) { ++successes; }, [&](const BackendError&) { ++errors; });
    }  // destroyed with calls still queued
    // The remaining errors may be delivered after the client is gone, which is why the counters
    // and the world are declared outside its scope. One call plus 20 makes 21.
    StepUntil(world, [&] { return errors == 21; });
    // Extra steps would bring out a call that is answered twice, which the exact count then
    // catches.
    for (int i = 0; i < 3; ++i) world.Step();
    EXPECT_EQ(errors, 21);
    EXPECT_EQ(successes, 0);
}

// Here the session ends on the server alone: no Logout is called, and the client learns of it only
// from the next answer.
TEST(HttpBackendClient, AnExpiredSessionSignsTheClientOut) {
    World world;
    ServerHarness server;
    HttpBackendClient client("http://127.0.0.1:" + std::to_string(server.Port()));
    bool signedIn = false, failed = false;
    client.SignInWithDeviceId(
        "d", "m", "o", true, {}, [&](const auto&) { signedIn = true; }, [&](const auto&) { failed = true; });
    ASSERT_TRUE(StepUntil(world, [&] { return signedIn || failed; }));
    ASSERT_TRUE(client.IsSignedIn());
    // Moves the server's clock 25 hours, or 90000 seconds, ahead, which is past the life of the
    // session.
    server.clock.Advance(25 * 3600);
    // Zero stands for "no answer yet" and is what the wait below tests, so both callbacks must
    // store something else.
    int status = 0;
    client.ReadInventory([&](const auto&) { status = 200; }, [&](const BackendError& e) { status = e.status; });
    ASSERT_TRUE(StepUntil(world, [&] { return status != 0; }));
    EXPECT_EQ(status, 401);
    // The 401 alone makes the client drop its signed-in state.
    EXPECT_FALSE(client.IsSignedIn());
}

TEST(SocialService, RemovesTheRetiredLocalKeyAndKeepsAchievementsPrivately) {
    World world;
    TempFolder dir;
    // Both files have to be in place before the service is constructed, because the checks for
    // their removal follow directly after the constructor.
    WriteFileText(dir.File("platform.key"), "0123456789abcdef0123456789abcdef");
    WriteFileText(dir.File("platform_account.json"), R"({"userId":"local-0123456789abcdef","userName":"x"})");
    {
        SocialService social({dir.Path().string(), {}});
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "platform.key"));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "platform_account.json"));
        EXPECT_TRUE(social.UserId().empty());
        // Without a transport and a sign-in screen, the platform cannot sign anyone in.
        bool answered = false, result = true;
        // Even a failure that needs no network is delivered through the world: the flag is still
        // false right after the call and becomes true with the next step.
        social.Authenticate([&](bool ok) {
            answered = true;
            result = ok;
        });
        EXPECT_FALSE(answered);
        world.Step();
        EXPECT_TRUE(answered);
        EXPECT_FALSE(result);
        social.ReportProgress("achievement_log_in", 100.0);  // not signed in: not recorded
        EXPECT_EQ(social.AchievementProgress("achievement_log_in"), 0.0);
    }
    // Written only after the first service has been destroyed, so that just the second one meets
    // this file. Stored progress is readable although nobody is signed in, while new progress was
    // refused above.
    WriteFileText(dir.File("platform_achievements.json"), R"({"achievement_log_in": 100.0})");
    SocialService again({dir.Path().string(), {}});
    EXPECT_EQ(again.AchievementProgress("achievement_log_in"), 100.0);
}
