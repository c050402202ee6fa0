/*
 * Exercises the account calls of the server: signing in, session tickets, display names and links
 * to other identities. Each test builds its own ServerHarness, so accounts and balances start
 * afresh, and requests go through server.Call, whose Answer holds the HTTP status and the JSON
 * body. SignIn is the short way to a ticket, which later calls pass as their last argument.
 * Session ages and identity tokens follow server.clock, which the tests move by hand instead of
 * waiting.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <filesystem>
#include "ServerHarness.h"

#include "platform/Resources.h"
#include "server/AccountOperations.h"
#include "server/Credentials.h"

using namespace harness;
namespace fs = std::filesystem;

// Signs in twice with one device id and compares the answers: the player id must stay, the ticket
// must change. Only the first sign-in may report a new account.
TEST(Accounts, DeviceSignInCreatesTheAccountOnceAndPaysStartingBalancesOnce) {
    ServerHarness server;
    Answer first = server.Call("SignInWithDeviceId", {{"deviceId", "device-1"}, {"createAccount", true}});
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_TRUE(first.data()["newlyCreated"].get<bool>());
    EXPECT_FALSE(first.data().contains("displayName"));
    EXPECT_GE(first.data()["sessionTicket"].get<std::string>().size(), 32u);  // at least 128 bits of hex

    Answer again = server.Call("SignInWithDeviceId", {{"deviceId", "device-1"}, {"createAccount", true}});
    ASSERT_EQ(again.status, 200);
    EXPECT_FALSE(again.data()["newlyCreated"].get<bool>());
    EXPECT_EQ(again.data()["playerId"], first.data()["playerId"]);
    EXPECT_NE(again.data()["sessionTicket"], first.data()["sessionTicket"]);

    // The balances are read after the second sign-in, so a second payment would show as 2000 CO.
    // The ledger would show it too: one entry for each of the three currencies makes 3, and paying
    // twice would make 6.
    std::string ticket = again.data()["sessionTicket"];
    EXPECT_EQ(server.Balances(ticket), (json{{"CO", 1000}, {"AD", 5}, {"DR", 1}}));
    auto ledger = server.Ledger(ticket);
    ASSERT_EQ(ledger.size(), 3u);
    for (const LedgerEntry& e : ledger) EXPECT_EQ(e.reason, "account_created");
}

// With createAccount false, an unknown device id gets a 404 and not a new account. The body must
// carry both an error code and a message.
TEST(Accounts, SignInWithoutCreateFindsNoAccount) {
    ServerHarness server;
    Answer a = server.Call("SignInWithDeviceId", {{"deviceId", "nobody"}, {"createAccount", false}});
    EXPECT_EQ(a.status, 404);
    EXPECT_TRUE(a.body.contains("error") && a.body.contains("message"));
}

TEST(Accounts, InfoRequestReturnsTitleDataAndTheAskedReadOnlyKeys) {
    ServerHarness server;
    std::string ticket = server.SignIn("device-1");
    // Claiming a reward first gives daily_reward_count a value. The other key asked for below is
    // never written here, so the answer must leave it out rather than return it empty.
    ASSERT_EQ(server.Fn(ticket, "RequestDailyReward", {{"dailyCount", 0}}).status, 200);
    json info = {{"readOnlyDataKeys", {"daily_reward_count", "progress_campaign_human"}}, {"titleData", true}, {"accountInfo", true}};
    Answer a = server.Call("SignInWithDeviceId", {{"deviceId", "device-1"}, {"createAccount", true}, {"infoRequest", info}});
    ASSERT_EQ(a.status, 200);
    // Read-only values come back as strings, so the count is "1" and not the number 1.
    EXPECT_EQ(a.data()["readOnlyData"], (json{{"daily_reward_count", "1"}}));
    const json& title = a.data()["titleData"];
    EXPECT_EQ(title["news_link"], "https://brelvak.example/news");
    EXPECT_EQ(title["in_maintenance"], "0");
    // a starting tier for every unit of the catalogue, and a price for every tier a unit can reach plus one
    json startTier = json::parse(title["start_tier"].get<std::string>());
    EXPECT_EQ(startTier["items"].size(), server.title.units.size());
    EXPECT_EQ(startTier["items"][0], (json{{"key", "CharacterHumanPeasant"}, {"value", 1}}));
    // Finds the highest price key needed: the top tier of the units plus one. If the best unit
    // stopped at tier 4, the loop below would ask for price_tier_01 to price_tier_05, with the
    // number padded to two digits.
    int highest = 0;
    for (const TitleUnit& u : server.title.units) highest = std::max(highest, server.title.MaxTierOf(u) + 1);
    for (int t = 1; t <= highest; ++t) EXPECT_TRUE(title.contains(fmt::format("price_tier_{:02}", t))) << t;
    EXPECT_EQ(title["price_tier_05"], "400");
}

// Tries the same call with no ticket, with a ticket of plausible form that was never issued, with
// a live one and with the live one after it has expired. Only the live one gets through.
TEST(Accounts, EveryOtherCallNeedsALiveSession) {
    ServerHarness server;
    std::string ticket = server.SignIn("device-1");
    EXPECT_EQ(server.Call("ReadInventory", json::object()).status, 401);
    EXPECT_EQ(server.Call("ReadInventory", json::object(), "0123456789abcdef0123456789abcdef").status, 401);
    EXPECT_EQ(server.Call("ReadInventory", json::object(), ticket).status, 200);
    server.clock.Advance(25 * 3600);  // tickets live 24 hours
    EXPECT_EQ(server.Call("ReadInventory", json::object(), ticket).status, 401);
}

// A sign-in beyond the cap ends the account's oldest session and keeps the newest ones, also when
// they were all opened in the same second and so expire together. A few sign-ins past the cap
// show that each one ends the oldest, not one of the others by chance.
TEST(Accounts, ASignInBeyondTheSessionCapEndsTheOldestSession) {
    ServerHarness server;
    const int64_t cap = AccountOperations::kMaxSessionsPerAccount;
    struct Case {
        const char* what;
        int64_t secondsApart;
    } cases[] = {{"a second apart", 1}, {"all in one second", 0}};
    // Each case signs in with a device id of its own, so the sessions left by the first case do
    // not count towards the cap of the second.
    for (const Case& c : cases) {
        std::vector<std::string> tickets;
        for (int64_t i = 0; i < cap + 4; ++i) {
            tickets.push_back(server.SignIn(std::string("device-") + c.what));
            // Advancing by 0 keeps the clock still, so the sessions of that case tie on time and
            // their age must be told from something else.
            server.clock.Advance(c.secondsApart);
        }
        for (size_t i = 0; i < tickets.size(); ++i) {
            // There are cap + 4 tickets, so size - cap is 4: sign-ins 1 to 4 must be refused and
            // the newest cap of them must still work. The tickets are tried only after the last
            // sign-in.
            int expected = int64_t(i) < int64_t(tickets.size()) - cap ? 401 : 200;
            EXPECT_EQ(server.Call("ReadInventory", json::object(), tickets[i]).status, expected) << c.what << ", sign-in " << i + 1;
        }
    }
}

// Stores written by earlier servers keep sessions under the SHA-256 of their tickets, in hex.
TEST(Accounts, SessionsAreKeptUnderTheSha256OfTheirTicket) {
    // Fixed digests pin the hash: a change of algorithm or of hex form would leave stored sessions
    // that no ticket matches.
    EXPECT_EQ(Credentials::TicketHash("abc"), "ba7636373b41d9e2f21ad155e806639ad2ece9a3b7841b1c721466f4d865d212");
    EXPECT_EQ(Credentials::TicketHash(""), "e3b021cf675f0899c37facfd21ee4521f41936ef885fcc8988be15649731e707");
    // 64 characters fill a 64-byte SHA-256 block exactly, so the padding and length that the
    // algorithm appends need a second one.
    EXPECT_EQ(Credentials::TicketHash(std::string(64, 'f')), "df0174fb86e0cc2418da34da3c436f57b31703f7e43de1e75e11e690d1cfb1e4")
        << "a ticket-sized input spans two blocks";
}

// The name mixes Hangul, a space and Latin letters, and must come back unchanged from a later
// sign-in, which shows that it is stored with the account and not with the session.
TEST(Accounts, DisplayNameIsSetAsGivenAndComesBackAtSignIn) {
    ServerHarness server;
    std::string ticket = server.SignIn("device-1");
    ASSERT_EQ(server.Call("SetDisplayName", {{"displayName", "기사 Knight#1234"}}, ticket).status, 200);
    Answer a = server.Call("SignInWithDeviceId", {{"deviceId", "device-1"}, {"createAccount", true}});
    EXPECT_EQ(a.data()["displayName"], "기사 Knight#1234");
    // Refused with 400: an empty name, 33 letters, a control character and a value that is not a
    // string.
    EXPECT_EQ(server.Call("SetDisplayName", {{"displayName", ""}}, ticket).status, 400);
    EXPECT_EQ(server.Call("SetDisplayName", {{"displayName", std::string(33, 'a')}}, ticket).status, 400);
    EXPECT_EQ(server.Call("SetDisplayName", {{"displayName", "tab\there"}}, ticket).status, 400);
    EXPECT_EQ(server.Call("SetDisplayName", {{"displayName", 12}}, ticket).status, 400);
}

// The game's nickname rule plus its "#NNNN" tail, without invisible, direction-changing or
// reserved names.
TEST(Accounts, DisplayNamesFollowTheNicknameRuleWithTheirTail) {
    ServerHarness server;
    std::string ticket = server.SignIn("device-1");
    // The length limit counts the nickname without its tail: twenty letters plus "#1000" pass,
    // twenty-one do not, and one is too few. Reserved names are matched without regard to tail,
    // letter case, doubled spaces or full-width letters, but as a whole, so "Player One" passes
    // although "Player" does not.
    struct Case {
        const char* what;
        std::string name;
        int status;
    } cases[] = {
        {"letters and a tail", "Knight#1234", 200},
        {"Hangul, a space and digits", "기사 7#0042", 200},
        {"CJK ideographs", "騎士団#9999", 200},
        {"twenty characters", std::string(20, 'a') + "#1000", 200},
        {"no tail", "Knight", 400},
        {"a short tail", "Knight#123", 400},
        {"a tail of letters", "Knight#12a4", 400},
        {"one character", "K#1000", 400},
        {"twenty-one characters", std::string(21, 'a') + "#1000", 400},
        {"punctuation", "Kn!ght#1000", 400},
        {"a second hash", "Kn#ght#1000", 400},
        {"right-to-left override", "ab\u202Ecd#1000", 400},
        {"left-to-right mark", "ab\u200Ecd#1000", 400},
        {"first strong isolate", "ab\u2068cd#1000", 400},
        {"only zero-width spaces", "\u200B\u200B\u200B#1000", 400},
        {"zero-width joiner inside", "ab\u200Dcd#1000", 400},
        {"only Hangul fillers", "\u3164\u3164#1000", 400},
        {"only spaces", "   #1000", 400},
        {"only ideographic spaces", "\u3000\u3000#1000", 400},
        {"the sparring partner", "Sparring Partner#0000", 400},
        {"the sparring partner, another tail", "sparring  partner#1234", 400},
        {"the sparring partner in full width", "\uFF33parring Partner#1234", 400},
        {"Player", "Player#1234", 400},
        {"PLAYER", "PLAYER#1234", 400},
        {"a name that starts like a reserved one", "Player One#1234", 200},
    };
    for (const Case& c : cases) {
        // The name is parsed as the inside of a JSON string, so a case with a bare quote or
        // backslash would make the parse throw.
        std::string name = json::parse("\"" + c.name + "\"").get<std::string>();  // \u escapes become UTF-8
        Answer a = server.Call("SetDisplayName", {{"displayName", name}}, ticket);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
        if (c.status == 400) {
            // A refusal must name the call it comes from.
            EXPECT_NE(a.body["message"].get<std::string>().find("SetDisplayName"), std::string::npos) << c.what;
        }
    }
}

// Reserved nicknames are the title's own list, or the default one when it names none; the title
// read again (as on SIGHUP) brings its list into force at once.
TEST(Accounts, ReservedDisplayNamesComeFromTheTitle) {
    // Declared before the servers, so the folder outlives the one that is given its path.
    TempFolder ownList;
    fs::copy(FixtureTitle(), ownList.Path(), fs::copy_options::recursive);
    json title = json::parse(ReadFileText(ownList.File("title.json")).value());
    // An entry may carry a tail, but it reserves the nickname under all tails: "Kaiser#0001" here
    // must also refuse "kaiser#9999" below.
    title["reservedDisplayNames"] = {"Referee", "Kaiser#0001"};
    ASSERT_TRUE(WriteFileText(ownList.File("title.json"), title.dump()));
    // The sparring partner is refused in both columns, so that name is reserved whatever list the
    // title gives.
    struct Case {
        const char* what;
        std::string name;
        int byDefault;  // the status under the default list, then under the title's own
        int byOwnList;
    } cases[] = {
        {"Admin", "Admin#1234", 400, 200},
        {"moderator in lower case", "moderator#0001", 400, 200},
        {"GM", "GM#1234", 400, 200},
        {"GM spaced out in full width", "\uFF27 \uFF2D#1234", 400, 200},
        {"Player", "Player#1234", 400, 200},
        {"a name that holds a reserved one", "Admins#1234", 200, 200},
        {"a name of its own", "Knight#1234", 200, 200},
        {"one of the title's own", "REFEREE#4321", 200, 400},
        {"one of the title's own, listed with a tail", "kaiser#9999", 200, 400},
        {"the sparring partner", "Sparring Partner#1234", 400, 400},
    };
    // Runs the whole table against one server. The pointer to member picks the column of expected
    // statuses, so the same names are tried under both lists.
    auto check = [&](ServerHarness& server, const char* list, int Case::*expected) {
        std::string ticket = server.SignIn("device-1");
        for (const Case& c : cases) {
            std::string name = json::parse("\"" + c.name + "\"").get<std::string>();  // \u escapes become UTF-8
            Answer a = server.Call("SetDisplayName", {{"displayName", name}}, ticket);
            EXPECT_EQ(a.status, c.*expected) << list << ", " << c.what << ": " << a.body;
            if (a.status == 400) {
                // The message must say that the name is reserved; otherwise a refusal under the
                // nickname rule would pass for one under the list.
                EXPECT_NE(a.body["message"].get<std::string>().find("reserved"), std::string::npos) << list << ", " << c.what;
            }
        }
    };
    ServerHarness byDefault;
    check(byDefault, "the default list", &Case::byDefault);
    ServerHarness byOwnList(TestSettings(), ownList.Path().string());
    check(byOwnList, "the title's own list", &Case::byOwnList);

    std::string error;
    // The fixture's unchanged title replaces the edited one in the running server. The
    // expectations then swap: "REFEREE#4321" goes from 400 to 200 and "Admin#1234" from 200 to
    // 400.
    auto reread = TitleConfig::Load(FixtureTitle(), &error);
    ASSERT_TRUE(reread) << error;
    byOwnList.service->ReplaceTitleData(*reread);
    check(byOwnList, "the default list, read again", &Case::byDefault);
}

// Two guest accounts compete for one custom id, then for one platform account. The first to bind
// keeps it as long as forceLink is false.
TEST(Accounts, AttachingACustomIdBindsTheGuestAccountAndRefusesAnIdBoundElsewhere) {
    ServerHarness server;
    std::string guestPlayer, otherPlayer;
    std::string guest = server.SignIn("guest-device", &guestPlayer);
    std::string other = server.SignIn("other-device", &otherPlayer);
    auto token = [&](const std::string& id) { return IdentityTokenFor(id, server.clock.Now()); };

    // A valid session alone is not enough: without an identity token for the id, the link is
    // refused with 401.
    EXPECT_EQ(server.Call("AttachCustomId", {{"customId", "platform-1"}, {"forceLink", false}}, guest).status, 401);
    ASSERT_EQ(
        server.Call("AttachCustomId", {{"customId", "platform-1"}, {"forceLink", false}, {"identityToken", token("platform-1")}}, guest)
            .status,
        200);
    // binding again to the same account is fine; to another account it is a conflict
    EXPECT_EQ(
        server.Call("AttachCustomId", {{"customId", "platform-1"}, {"forceLink", false}, {"identityToken", token("platform-1")}}, guest)
            .status,
        200);
    // The token is valid here too, so the 409 comes from the id being bound to the guest account
    // and not from missing proof.
    EXPECT_EQ(
        server.Call("AttachCustomId", {{"customId", "platform-1"}, {"forceLink", false}, {"identityToken", token("platform-1")}}, other)
            .status,
        409);
    // Although createAccount is true, the bound id must lead to the guest's existing account, not
    // to a new one.
    Answer viaPlatform = server.Call("SignInWithCustomId",
                                     {{"customId", "platform-1"}, {"createAccount", true}, {"identityToken", token("platform-1")}});
    ASSERT_EQ(viaPlatform.status, 200);
    EXPECT_EQ(viaPlatform.data()["playerId"], guestPlayer);
    EXPECT_FALSE(viaPlatform.data()["newlyCreated"].get<bool>());

    // the platform-account link follows the same rules
    auto link = [&] { return json{{"platformUserId", "gc-9"}, {"forceLink", false}, {"identityToken", token("gc-9")}}; };
    // The roles are swapped: the other account binds first, so this time the guest meets the
    // conflict.
    EXPECT_EQ(server.Call("AttachPlatformAccount", link(), other).status, 200);
    EXPECT_EQ(server.Call("AttachPlatformAccount", link(), guest).status, 409);
}
