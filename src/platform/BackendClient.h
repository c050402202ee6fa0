#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Why a backend call failed. status 0: no answer (network, time-out, client stopped); otherwise
// the HTTP status of the service's error answer (401 no or bad session, 429 too many, ...).
struct BackendError {
    int status = 0;
    std::string code;
    std::string message;  // for the debug log; never holds a ticket, key or platform id
};

struct BackendInfoRequest {
    bool accountInfo = true;
    bool titleData = true;
    std::vector<std::string> readOnlyDataKeys;
};

struct BackendSignInResult {
    std::string playerId;
    std::optional<std::string> displayName;  // absent while never set
    bool newlyCreated = false;
    std::map<std::string, std::string> readOnlyData;
    std::map<std::string, std::string> titleData;
};

struct BackendCatalogItem {
    std::string itemId;
    std::map<std::string, int> grants;  // currency code -> amount
};

struct BackendLeaderboardRow {
    int position = 0;  // 1 = best
    std::optional<std::string> displayName;
    int statValue = 0;
};

struct BackendFunctionResult {
    nlohmann::json functionResult = nlohmann::json::object();
    std::vector<std::string> logs;  // the function's lines for the debug log
};

// The game backend: accounts, title data, player data, currencies, catalogue, leaderboards and
// server functions. Every operation returns at once; later exactly one of its two callbacks runs,
// on the main thread (through the world's main-thread queue, drained at the start of a frame).
// A missing callback is skipped. Call from the main thread only.
class BackendClient {
public:
    using ErrorCallback = std::function<void(const BackendError&)>;
    using Done = std::function<void()>;
    using TextMap = std::map<std::string, std::string>;
    // Asks the platform side for a fresh identity token for `id` (single-use); `done` runs on the
    // main thread with the token, or none when the platform cannot vouch for that id.
    using TokenDone = std::function<void(const std::optional<std::string>& token)>;
    using IdentityTokenSource = std::function<void(const std::string& id, TokenDone done)>;

    virtual ~BackendClient() = default;

    virtual void SetTitleId(const std::string& titleId) = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SetIdentityTokenSource(IdentityTokenSource source) = 0;

    virtual void SignInWithCustomId(const std::string& customId, bool createAccount, const BackendInfoRequest& info,
                                    std::function<void(const BackendSignInResult&)> onSuccess, ErrorCallback onError) = 0;
    virtual void SignInWithDeviceId(const std::string& deviceId, const std::string& deviceModel, const std::string& os, bool createAccount,
                                    const BackendInfoRequest& info, std::function<void(const BackendSignInResult&)> onSuccess,
                                    ErrorCallback onError) = 0;
    virtual void ReadTitleData(std::function<void(const TextMap&)> onSuccess, ErrorCallback onError) = 0;
    virtual void ReadCatalog(std::function<void(const std::vector<BackendCatalogItem>&)> onSuccess, ErrorCallback onError) = 0;
    virtual void ReadInventory(std::function<void(const std::map<std::string, int>&)> onSuccess, ErrorCallback onError) = 0;
    virtual void ReadPlayerReadOnlyData(std::function<void(const TextMap&)> onSuccess, ErrorCallback onError) = 0;
    virtual void WritePlayerData(const TextMap& data, Done onSuccess, ErrorCallback onError) = 0;
    // `argument`: the record as a JSON object (members in declaration order), or none.
    virtual void CallServerFunction(const std::string& functionName, const std::optional<nlohmann::ordered_json>& argument,
                                    bool generateEvent, std::function<void(const BackendFunctionResult&)> onSuccess,
                                    ErrorCallback onError) = 0;
    virtual void BuyItem(const std::string& itemId, int price, const std::string& currency, Done onSuccess, ErrorCallback onError) = 0;
    virtual void RedeemCouponCode(const std::string& couponCode, Done onSuccess, ErrorCallback onError) = 0;
    virtual void SetDisplayName(const std::string& displayName, Done onSuccess, ErrorCallback onError) = 0;
    virtual void AttachCustomId(const std::string& customId, bool forceLink, Done onSuccess, ErrorCallback onError) = 0;
    virtual void AttachPlatformAccount(const std::string& platformUserId, bool forceLink, Done onSuccess, ErrorCallback onError) = 0;
    virtual void ReadLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                                 std::function<void(const std::vector<BackendLeaderboardRow>&)> onSuccess, ErrorCallback onError) = 0;
    // Ends the signed-in session on the service; the client is signed out afterwards whatever
    // the answer.
    virtual void Logout(Done onSuccess, ErrorCallback onError) = 0;
    virtual void ReadLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                             std::function<void(const std::vector<BackendLeaderboardRow>&)> onSuccess,
                                             ErrorCallback onError) = 0;

    // The client the game talks to (set by start-up; null until then).
    static BackendClient* Current();
    static void SetCurrent(BackendClient* client);
};
