// Request bodies of every operation, signed in and not, through the service core on a scratch
// database: every answer is a status with a JSON body, never a crash; a refusal is a 4xx.
// The first byte of the input chooses the operation, the rest is the body.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "server/GameService.h"
#include "server/ServiceClock.h"
#include "server/SqliteStorage.h"
#include "server/TitleConfig.h"

namespace {
// The first input byte picks an entry by its position here, so moving or inserting an entry
// changes the operation that a saved input reaches.
const char* const kOperations[] = {"SignInWithDeviceId",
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
                                   "Logout"};

// The service core with its database in a folder of its own, built once and kept for the whole
// run. Accounts and data that one input leaves behind are still there for the next.
struct Service {
    // The clock starts from the same value in each run, and this target never moves it.
    Service() : clock(1767182400) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brelvak-fuzz-XXXXXX").string();
        // mkdtemp writes the folder's final name over the X's, so it needs the string's own
        // writable buffer.
        if (!mkdtemp(pattern.data())) FuzzFail("no scratch folder");
        folder = pattern;
        std::string error;
        auto loaded = TitleConfig::Load(std::string(BRELVAK_CONTENT_DIR) + "/title", &error);
        if (!loaded) FuzzFail("the title folder does not load");
        title = std::move(*loaded);
        storage = SqliteStorage::Open(folder + "/server.db", &error);
        if (!storage) FuzzFail("the scratch database does not open");
        ServiceSettings settings;
        settings.sessionRatePerSecond = 0;
        settings.addressRatePerSecond = 0;
        settings.resimThreads = 1;
        settings.loginKeySecret = "fuzz-login-key-secret-0123456789abcdef";
        // Built last, because it takes the opened storage, the loaded title and the clock.
        service = std::make_unique<GameService>(*storage, title, clock, settings);
        // This creates the account that the signed-in inputs act as; its ticket comes from the
        // answer.
        ServiceResponse r = service->Handle({"SignInWithDeviceId", R"({"deviceId":"fuzz-device","createAccount":true})", "", "fuzz"});
        auto body = nlohmann::json::parse(r.body, nullptr, false);
        if (r.status != 200 || !body.is_object()) FuzzFail(("the scratch sign-in failed: " + r.body).c_str());
        ticket = body["data"]["sessionTicket"].get<std::string>();
    }
    // The service was built on the storage, so it goes first, and the database is released before
    // its folder is deleted. A finding aborts the process and skips this, which leaves the folder
    // in place.
    ~Service() {
        service.reset();
        storage.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string folder;
    ManualClock clock;
    TitleConfig title;
    std::unique_ptr<SqliteStorage> storage;
    std::unique_ptr<GameService> service;
    std::string ticket;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Service s;
    // The byte that chooses the operation must exist; an input of one byte gives an empty body.
    if (size == 0) return 0;
    const size_t count = sizeof(kOperations) / sizeof(kOperations[0]);
    const std::string op = kOperations[data[0] % count];
    // The quotient's parity decides the ticket. With 16 operations, byte 7 is CallServerFunction
    // signed in (7 / 16 = 0), and byte 23 is the same operation without a ticket (23 / 16 = 1).
    const bool signedIn = (data[0] / count) % 2 == 0;
    ServiceResponse r = s.service->Handle({op, FuzzText(data + 1, size - 1), signedIn ? s.ticket : "", "fuzz"});
    if (r.status < 200 || r.status > 599) FuzzFail("a status outside HTTP's range");
    // Of the 5xx answers only 503 passes.
    if (r.status >= 500 && r.status != 503) FuzzFail("a server error for a client's body");
    // Without exceptions, parse gives a discarded value for broken JSON, and is_object() is false
    // for that as well as for an array or a number.
    if (!nlohmann::json::parse(r.body, nullptr, false).is_object()) FuzzFail("an answer that is not a JSON object");
    // A logout that worked would leave later signed-in inputs with the ticket just logged out, so
    // the same device signs in again and its new ticket replaces the old one.
    if (op == "Logout" && signedIn && r.status == 200) {
        ServiceResponse again = s.service->Handle({"SignInWithDeviceId", R"({"deviceId":"fuzz-device"})", "", "fuzz"});
        auto body = nlohmann::json::parse(again.body, nullptr, false);
        if (again.status == 200 && body.is_object()) s.ticket = body["data"]["sessionTicket"].get<std::string>();
    }
    return 0;
}
