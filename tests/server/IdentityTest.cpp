// Identity over real HTTP: tokens of the account service (signature, key rotation, single use
// across a restart), password accounts, and login keys stored as keyed hashes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "ServerHarness.h"
#include "server/LoginKeyHasher.h"
#include "server/SqliteTransaction.h"

using namespace harness;

namespace {

// A null token leaves the field out altogether, which is how the "missing" case is sent.
json CustomSignIn(const std::string& id, const json& token) {
    json body = {{"customId", id}, {"createAccount", true}};
    if (!token.is_null()) body["identityToken"] = token;
    return body;
}

// Every value of one column of the database file, read with SQLite itself.
std::vector<std::string> Column(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    // A separate read-only connection, so the tests see what was really stored and not what the
    // service reports. If the file cannot be opened the result is empty, which is why callers
    // compare counts or contents.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
        while (q && sqlite3_step(q) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        // Finalizing a null statement does nothing, so a query that failed to prepare also ends
        // here.
        sqlite3_finalize(q);
    }
    // Runs after a failed open as well: SQLite usually hands back a handle even then, and it must
    // be released.
    sqlite3_close(db);
    return out;
}

// A token is a payload and a signature joined by a dot: "abc.S1" with the signature of "def.S2"
// gives "abc.S2". Both arguments need the dot; without one in the second, substr throws.
std::string WithSignatureOf(const std::string& token, const std::string& other) {
    return token.substr(0, token.find('.')) + other.substr(other.find('.'));
}

// Only the permission bits. A file that does not exist gives 0, so a comparison with 0600 fails
// for it too.
unsigned Mode(const std::string& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

}  // namespace

TEST(Identity, ForgedExpiredOrReplayedTokensAreRefusedOverHttp) {
    ServerHarness server;
    const int64_t now = server.clock.Now();
    // A well-formed issuer whose public key the server was not given.
    auto stranger = IdentityTokenIssuer::Generate();
    const std::string good = IdentityTokenFor("platform-user-7", now);
    const std::string forOther = IdentityTokenFor("platform-user-8", now);
    std::string tampered = good;
    // Changes one character of the payload and picks the replacement so that the text differs
    // whatever stood there.
    tampered[5] = tampered[5] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        json token;
    } refused[] = {
        {"missing", nullptr},
        {"garbage", "123.xyz"},
        {"the old shared-key form", "1710331800.0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
        {"signed by an unknown issuer", stranger->Issue("platform-user-7", now + 300)},
        {"another token's signature", WithSignatureOf(good, forOther)},
        {"payload changed", tampered},
        {"made for another id", forOther},
        {"expired", IdentityTokenFor("platform-user-7", now, -1)},
        {"longer-lived than allowed", IdentityTokenFor("platform-user-7", now, 7 * 86400)},
    };
    // These run before the genuine token is used, so none of them can be refused merely as a
    // replay.
    for (const Case& c : refused) {
        Answer a = server.Call("SignInWithCustomId", CustomSignIn("platform-user-7", c.token));
        EXPECT_EQ(a.status, 401) << c.what << ": " << a.body;
    }
    // Still accepted, although one refused case carried this very payload: a token that fails its
    // check does not use up the genuine one.
    Answer first = server.Call("SignInWithCustomId", CustomSignIn("platform-user-7", good));
    ASSERT_EQ(first.status, 200) << first.body;
    // The same token again, for a sign-in or for a link, is a replay.
    EXPECT_EQ(server.Call("SignInWithCustomId", CustomSignIn("platform-user-7", good)).status, 401);
    std::string guest = server.SignIn("replay-guest");
    // Forcing the link does not get round the single use, and a token spent on a sign-in is spent
    // for linking too.
    EXPECT_EQ(server.Call("AttachCustomId", {{"customId", "platform-user-7"}, {"forceLink", true}, {"identityToken", good}}, guest).status,
              401);
    // A new token for the same id works and reaches the same player, so the refusals above were
    // about the token and not the id.
    Answer fresh = server.Call("SignInWithCustomId", CustomSignIn("platform-user-7", IdentityTokenFor("platform-user-7", now)));
    ASSERT_EQ(fresh.status, 200);
    EXPECT_EQ(fresh.data()["playerId"], first.data()["playerId"]);
}

TEST(Identity, AUsedTokenStaysUsedAfterARestartUntilItExpires) {
    TempFolder dir;
    std::string error;
    TitleConfig title = *TitleConfig::Load(FixtureTitle(), &error);
    // The clock outlives both services, so time does not move across the restart unless the test
    // moves it.
    ManualClock clock(kWednesdayNoon);
    const std::string token = IdentityTokenFor("restart-user", clock.Now());
    // Sends the identical token on every call. Whatever changes in the answer comes from the store
    // or the clock.
    auto call = [&](GameService& service) {
        return service.Handle({"SignInWithCustomId", CustomSignIn("restart-user", token).dump(), "", "core"}).status;
    };
    {
        // The inner scope is the first run of the server. The service uses the storage and is
        // declared after it, so it is destroyed first, and the file is closed before the second
        // run opens it.
        auto storage = SqliteStorage::Open(dir.File("server.db"), &error);
        GameService service(*storage, title, clock, TestSettings());
        EXPECT_EQ(call(service), 200);
    }
    auto storage = SqliteStorage::Open(dir.File("server.db"), &error);
    GameService service(*storage, title, clock, TestSettings());
    // The clock has not moved, so the token has not expired; only the nonce kept in the file can
    // refuse it.
    EXPECT_EQ(call(service), 401);
    // Once the token has expired the expiry alone refuses it, and its nonce is dropped.
    clock.Advance(400);
    EXPECT_EQ(call(service), 401);
    const std::string later = IdentityTokenFor("restart-user", clock.Now());
    EXPECT_EQ(service.Handle({"SignInWithCustomId", CustomSignIn("restart-user", later).dump(), "", "core"}).status, 200);
    // Two tokens were accepted over the whole test, but one row is left: the later token's. Used
    // nonces need keeping only as long as their tokens could still pass.
    EXPECT_EQ(Column(dir.File("server.db"), "SELECT nonce FROM used_token_nonces").size(), 1u);
}

TEST(Identity, AnyAcceptedKeyIsTakenAndARotatedOutKeyIsRefused) {
    auto oldKey = IdentityTokenIssuer::Generate();
    auto newKey = IdentityTokenIssuer::Generate();
    ServiceSettings both = TestSettings();
    // The overlap during a rotation: tokens signed with either key must pass until the old key is
    // taken out.
    both.identityKeys = KeysOf({oldKey.get(), newKey.get()});
    ServiceSettings afterRotation = TestSettings();
    afterRotation.identityKeys = KeysOf({newKey.get()});
    {
        ServerHarness server(both);
        const int64_t now = server.clock.Now();
        EXPECT_EQ(server.Call("SignInWithCustomId", CustomSignIn("rotating", oldKey->Issue("rotating", now + 300))).status, 200);
        EXPECT_EQ(server.Call("SignInWithCustomId", CustomSignIn("rotating", newKey->Issue("rotating", now + 300))).status, 200);
    }
    ServerHarness server(afterRotation);
    const int64_t now = server.clock.Now();
    // The two tokens share id and lifetime, so the signing key alone makes the difference between
    // 401 and 200.
    EXPECT_EQ(server.Call("SignInWithCustomId", CustomSignIn("rotating", oldKey->Issue("rotating", now + 300))).status, 401);
    EXPECT_EQ(server.Call("SignInWithCustomId", CustomSignIn("rotating", newKey->Issue("rotating", now + 300))).status, 200);
}

TEST(Identity, AcceptedKeysLoadFromAFolderOfPublicKeys) {
    TempFolder dir;
    auto a = IdentityTokenIssuer::Generate();
    auto b = IdentityTokenIssuer::Generate();
    std::filesystem::create_directory(dir.Path() / "keys");
    // The temporary stream closes at the end of the statement, so the key is on disk before the
    // folder is read.
    std::ofstream(dir.Path() / "keys" / "a.pem") << a->PublicKeyPem();
    std::ofstream(dir.Path() / "keys" / "b.pem") << b->PublicKeyPem();
    std::ofstream(dir.Path() / "keys" / "notes.txt") << "not a key";
    IdentityTokenVerifier keys;
    std::string error;
    ASSERT_TRUE(keys.AddPublicKeyFolder((dir.Path() / "keys").string(), &error)) << error;
    // Two keys from three files: notes.txt is passed over and does not make the load fail.
    EXPECT_EQ(keys.KeyCount(), 2u);
    // Signed with the second key, so the check must try more than one. The token runs out at 1300
    // and is checked at 1000.
    EXPECT_TRUE(keys.Verify("u", b->Issue("u", 1000 + 300), 1000));
    // A folder that does not exist is not an error; it just adds no keys.
    EXPECT_TRUE(keys.AddPublicKeyFolder((dir.Path() / "missing").string(), &error));
    // Has the right extension and frame but no usable key inside. Unlike the text file it must
    // fail the load, and the error has to name it.
    std::ofstream(dir.Path() / "keys" / "broken.pem") << "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n";
    EXPECT_FALSE(keys.AddPublicKeyFolder((dir.Path() / "keys").string(), &error));
    EXPECT_NE(error.find("broken.pem"), std::string::npos);
    // The issuer's key file is the owner's only, and a readable one is refused.
    ASSERT_TRUE(IdentityTokenIssuer::LoadOrCreate(dir.File("issuer.key"), &error)) << error;
    EXPECT_EQ(Mode(dir.File("issuer.key")), 0600u);
    chmod(dir.File("issuer.key").c_str(), 0644);
    EXPECT_FALSE(IdentityTokenIssuer::LoadOrCreate(dir.File("issuer.key"), &error));
}

TEST(Identity, PasswordAccountsSignInAnywhereAndAWrongPasswordSaysNothingOfTheUser) {
    ServerHarness server;
    Answer created = server.Call("PlatformCreateAccount", {{"userName", "Knight_7"}, {"password", "correct horse"}});
    ASSERT_EQ(created.status, 200) << created.body;
    const std::string userId = created.data()["userId"];
    // Names are unique without regard to case; poor names and passwords are refused.
    EXPECT_EQ(server.Call("PlatformCreateAccount", {{"userName", "knight_7"}, {"password", "another one"}}).body["error"],
              "user_name_taken");
    EXPECT_EQ(server.Call("PlatformCreateAccount", {{"userName", "a b"}, {"password", "long enough"}}).body["error"], "bad_user_name");
    EXPECT_EQ(server.Call("PlatformCreateAccount", {{"userName", "shorty"}, {"password", "short"}}).body["error"], "weak_password");

    Answer wrong = server.Call("PlatformSignIn", {{"userName", "Knight_7"}, {"password", "wrong horse"}});
    Answer unknown = server.Call("PlatformSignIn", {{"userName", "Nobody_9"}, {"password", "wrong horse"}});
    EXPECT_EQ(wrong.status, 401);
    // Comparing the whole bodies catches any difference in wording that would tell a caller which
    // names exist.
    EXPECT_EQ(wrong.body, unknown.body);  // the same answer whether or not the user exists
    EXPECT_EQ(unknown.status, 401);

    // A second machine signs in with the password and reaches the same game account.
    auto gameAccountOf = [&](const std::string& accountTicket) {
        Answer token = server.Call("PlatformIdentityToken", json::object(), accountTicket);
        EXPECT_EQ(token.status, 200) << token.body;
        Answer signIn = server.Call("SignInWithCustomId", CustomSignIn(userId, token.data()["identityToken"]));
        EXPECT_EQ(signIn.status, 200) << signIn.body;
        return signIn.data()["playerId"].get<std::string>();
    };
    const std::string first = gameAccountOf(created.data()["accountTicket"]);
    // The name is matched without regard to case here as well, as it is when an account is
    // created.
    Answer second = server.Call("PlatformSignIn", {{"userName", "KNIGHT_7"}, {"password", "correct horse"}});
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(second.data()["userId"], userId);
    EXPECT_EQ(gameAccountOf(second.data()["accountTicket"]), first);

    // A token is only ever for the ticket's own user, and a signed-out ticket gets none.
    std::string ticket = second.data()["accountTicket"];
    EXPECT_EQ(server.Call("PlatformSignOut", json::object(), ticket).status, 200);
    EXPECT_EQ(server.Call("PlatformIdentityToken", json::object(), ticket).status, 401);
    EXPECT_EQ(server.Call("PlatformIdentityToken", json::object(), "").status, 401);

    // The account file keeps Argon2id hashes and ticket hashes, never the texts.
    const std::string accounts = server.dir.File("platform_accounts.db");
    auto hashes = Column(accounts, "SELECT password_hash FROM platform_users");
    // One row: the three refused creations left nothing behind.
    ASSERT_EQ(hashes.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(hashes[0].rfind("$argon2id$", 0), 0u);
    for (const std::string& t : Column(accounts, "SELECT ticket_hash FROM platform_tickets")) EXPECT_NE(t, ticket);
    EXPECT_EQ(Mode(accounts), 0600u);
}

TEST(Identity, LoginKeysAreStoredAsKeyedHashesAndAnOldClearTextStoreIsMigrated) {
    TempFolder dir;
    std::string error;
    TitleConfig title = *TitleConfig::Load(FixtureTitle(), &error);
    ManualClock clock(kWednesdayNoon);
    const std::string db = dir.File("server.db");
    std::string oldPlayer;
    {
        // A store as an older server left it: the device id and the custom id in clear text.
        auto storage = SqliteStorage::Open(db, &error);
        ASSERT_TRUE(storage) << error;
        // Writes the logins through the storage itself, which keeps keys as given; the hashing
        // belongs to the service.
        storage->Write([&](StoreTransaction& tx) {
            int64_t id = tx.CreateAccount("00000000000000AA", clock.Now());
            tx.InsertLogin(LoginKind::Device, "old-device", id);
            tx.InsertLogin(LoginKind::Custom, "old-custom", id);
            return true;
        });
        oldPlayer = "00000000000000AA";
    }
    // Confirms the starting point. If the storage had already hashed the keys, the migration
    // checks below would prove nothing.
    ASSERT_EQ(Column(db, "SELECT login_key FROM logins ORDER BY kind"), (std::vector<std::string>{"old-device", "old-custom"}));
    // Loosened on purpose, so that the 0600 found at the end must come from the server's start.
    chmod(db.c_str(), 0644);

    auto storage = SqliteStorage::Open(db, &error);
    GameService service(*storage, title, clock, TestSettings());
    // Accounts may be created here, so a login lost in the migration would show up as newlyCreated
    // and not as an error.
    auto signIn = [&](const std::string& device) {
        ServiceResponse r = service.Handle({"SignInWithDeviceId", json{{"deviceId", device}, {"createAccount", true}}.dump(), "", "core"});
        return json::parse(r.body)["data"];
    };
    json old = signIn("old-device");
    EXPECT_EQ(old["playerId"], oldPlayer);  // an old client still reaches its account
    EXPECT_FALSE(old["newlyCreated"].get<bool>());
    EXPECT_TRUE(signIn("new-device")["newlyCreated"].get<bool>());
    // Built from the secret the checks assume the service uses, so the expected hashes can be
    // worked out here and compared exactly.
    const LoginKeyHasher hasher(kLoginKeySecret);
    std::vector<std::string> keys = Column(db, "SELECT login_key FROM logins ORDER BY login_key");
    std::vector<std::string> expected = {hasher.Of("new-device"), hasher.Of("old-custom"), hasher.Of("old-device")};
    // SQLite's default text order and std::string both compare bytes, so the two lists line up.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    for (const std::string& k : keys) EXPECT_EQ(k.find("device"), std::string::npos);
    // The database and its journals are the owner's only.
    EXPECT_EQ(Mode(db), 0600u);
    EXPECT_EQ(Mode(db + "-wal"), 0600u);

    // A second start does not hash the hashes again.
    GameService again(*storage, title, clock, TestSettings());
    // Without createAccount, a key hashed twice would no longer be found and no new account could
    // hide it.
    ServiceResponse r = again.Handle({"SignInWithDeviceId", json{{"deviceId", "old-device"}}.dump(), "", "core"});
    EXPECT_EQ(json::parse(r.body)["data"]["playerId"], oldPlayer);
}

TEST(Identity, TheLoginKeySecretFileIsMadeOnceAndKeptPrivate) {
    TempFolder dir;
    std::string error;
    const std::string file = dir.File("login_key.secret");
    std::string made = LoginKeyHasher::LoadOrCreateSecret(file, &error);
    ASSERT_EQ(made.size(), 64u) << error;
    EXPECT_EQ(Mode(file), 0600u);
    // The second call must return the stored secret. With a different one, every login hash
    // already in the database would stop matching.
    EXPECT_EQ(LoginKeyHasher::LoadOrCreateSecret(file, &error), made);
    // Read access for the group is already too much: the result is empty, and the error says how
    // to put it right.
    chmod(file.c_str(), 0640);
    EXPECT_EQ(LoginKeyHasher::LoadOrCreateSecret(file, &error), "");
    EXPECT_NE(error.find("chmod 600"), std::string::npos);
}
