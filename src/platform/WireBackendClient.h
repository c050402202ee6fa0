#pragma once
#include <memory>

#include "platform/BackendClient.h"

class MainThreadQueue;

// BackendClient over the JSON wire contract (POST /v1/<Operation>, {"data": ...} answers,
// "Authorization: Bearer <ticket>"). A transport carries the texts: HTTP, or the service core
// in-process. Answers are read and the callbacks run on the main thread; the session ticket is
// kept here, taken at sign-in and dropped when the service answers 401.
class WireBackendClient : public BackendClient {
public:
    WireBackendClient();
    ~WireBackendClient() override;

    void SetTitleId(const std::string& titleId) override { titleId_ = titleId; }
    const std::string& TitleId() const { return titleId_; }
    bool IsSignedIn() const override;
    void SetIdentityTokenSource(IdentityTokenSource source) override { tokenSource_ = std::move(source); }

    void SignInWithCustomId(const std::string& customId, bool createAccount, const BackendInfoRequest& info,
                            std::function<void(const BackendSignInResult&)> onSuccess, ErrorCallback onError) override;
    void SignInWithDeviceId(const std::string& deviceId, const std::string& deviceModel, const std::string& os, bool createAccount,
                            const BackendInfoRequest& info, std::function<void(const BackendSignInResult&)> onSuccess,
                            ErrorCallback onError) override;
    void ReadTitleData(std::function<void(const TextMap&)> onSuccess, ErrorCallback onError) override;
    void ReadCatalog(std::function<void(const std::vector<BackendCatalogItem>&)> onSuccess, ErrorCallback onError) override;
    void ReadInventory(std::function<void(const std::map<std::string, int>&)> onSuccess, ErrorCallback onError) override;
    void ReadPlayerReadOnlyData(std::function<void(const TextMap&)> onSuccess, ErrorCallback onError) override;
    void WritePlayerData(const TextMap& data, Done onSuccess, ErrorCallback onError) override;
    void CallServerFunction(const std::string& functionName, const std::optional<nlohmann::ordered_json>& argument, bool generateEvent,
                            std::function<void(const BackendFunctionResult&)> onSuccess, ErrorCallback onError) override;
    void BuyItem(const std::string& itemId, int price, const std::string& currency, Done onSuccess, ErrorCallback onError) override;
    void RedeemCouponCode(const std::string& couponCode, Done onSuccess, ErrorCallback onError) override;
    void SetDisplayName(const std::string& displayName, Done onSuccess, ErrorCallback onError) override;
    void AttachCustomId(const std::string& customId, bool forceLink, Done onSuccess, ErrorCallback onError) override;
    void AttachPlatformAccount(const std::string& platformUserId, bool forceLink, Done onSuccess, ErrorCallback onError) override;
    void Logout(Done onSuccess, ErrorCallback onError) override;
    void ReadLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                         std::function<void(const std::vector<BackendLeaderboardRow>&)> onSuccess, ErrorCallback onError) override;
    void ReadLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                     std::function<void(const std::vector<BackendLeaderboardRow>&)> onSuccess,
                                     ErrorCallback onError) override;

    // Carries one request of another service on the same transport (the platform account
    // service): `onAnswer(status, body)` runs on the main thread; status 0: no answer (body: why).
    void SendOther(const std::string& operation, std::string body, std::string ticket, std::function<void(int, std::string)> onAnswer);

protected:
    // Called on the transport's thread with the answer; status 0 means no answer (body: why).
    using Delivery = std::function<void(int status, std::string body)>;
    // Carries one request. Must call `done` exactly once, from any thread.
    virtual void Send(const std::string& operation, std::string body, std::string sessionTicket, Delivery done) = 0;

private:
    // Reads the "data" member of a successful answer and returns the call of the success callback.
    using Reader = std::function<std::function<void()>(const nlohmann::ordered_json& data)>;
    struct Session;
    void Request(const std::string& operation, nlohmann::ordered_json body, bool needsSession, Reader read, ErrorCallback onError);
    void SignIn(const char* operation, nlohmann::ordered_json body, std::function<void(const BackendSignInResult&)> onSuccess,
                ErrorCallback onError);
    // Adds a fresh identity token for `id` to `body` (when the platform gives one), then `send`s it.
    void WithIdentityToken(nlohmann::ordered_json body, const std::string& id, std::function<void(nlohmann::ordered_json)> send);

    std::shared_ptr<Session> session_;
    std::string titleId_;
    IdentityTokenSource tokenSource_;
};
