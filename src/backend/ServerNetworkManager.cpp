/*
 * Joins sign-in, economy, rating and match reports into one component and picks the backend client
 * they use. Many operations only pass their arguments on; the work done here is chaining, where a
 * step starts in the success callback of the one before and a failure leaves through the failure
 * callback. A kept result report is the exception: its failure does not stop what follows. The job
 * objects hold references to this object, so they work on the same player state that the game
 * reads.
 */
#include "backend/ServerNetworkManager.h"

#include "backend/SignInChoice.h"
#include "platform/WireBackendClient.h"
#include "platform/World.h"

namespace {

// Stands in while no client is set: every call fails with that reason.
class MissingBackendClient : public WireBackendClient {
protected:
    // Runs done inside the call itself rather than later, so nothing stays pending when there is
    // no client to answer.
    void Send(const std::string&, std::string, std::string, Delivery done) override { done(0, "no backend client is set"); }
};

}  // namespace

ServerNetworkManager* ServerNetworkManager::Instance() { return World::Current().Instance<ServerNetworkManager>(); }

// The job objects get a lambda instead of a client pointer, so a client set after construction is
// found when they ask. The bases PlayerProfile and TitleSettings are constructed before these
// members, which is why *this can already be bound to references to them.
ServerNetworkManager::ServerNetworkManager()
    : account_([this] { return Backend(); }, *this, *this),
      economy_([this] { return Backend(); }, *this, *this),
      rating_([this] { return Backend(); }, *this),
      matches_([this] { return Backend(); }, *this) {}

void ServerNetworkManager::Awake() {
    // The title id reaches only the client in use at this moment; a backendClient assigned
    // afterwards is not given it here.
    if (BackendClient* backend = Backend()) backend->SetTitleId(titleId);
}

BackendClient* ServerNetworkManager::Backend() const {
    if (backendClient) return backendClient;
    if (BackendClient* current = BackendClient::Current()) return current;
    static MissingBackendClient missing;
    return &missing;
}

// The client's session decides, not the stored profile: an id still held in PlayerProfile does not
// count as signed in.
bool ServerNetworkManager::IsLoggedIn() const { return Backend()->IsSignedIn(); }

bool ServerNetworkManager::SignsInWithPlatformAccount() const {
    SignInChoice* choice = World::Current().FindObjectOfType<SignInChoice>(true);
    return choice && choice->SignsInWithPlatformAccount();
}

// ---------------------------------------------------------------- sign-in and player state

void ServerNetworkManager::Login(Action onSuccess, ReasonAction onFailure) {
    // In this branch onFailure has no use, because DeliverPendingReport goes on to onSuccess
    // however the sending went.
    if (IsLoggedIn()) {
        DeliverPendingReport(onSuccess);  // a battle's result the backend did not take the first time
        return;
    }
    auto onSignedIn = [this, onSuccess, onFailure] {
        // The catalogue, rank and inventory reads fail without a reason, so this adapter supplies
        // the fixed text "network". A failure of SignIn itself goes to onFailure directly.
        Action network = [onFailure] { BackendCall::Invoke(onFailure, std::string("network")); };
        // The kept report first: its coins and rating are then in what the sign-in reads.
        DeliverPendingReport(
            [this, onSuccess, network] { GetCatalog([this, onSuccess, network] { GetInventory(onSuccess, network); }, network); });
    };
    account_.SignIn(SignsInWithPlatformAccount(), applicationVersion, onSignedIn, onFailure);
}

void ServerNetworkManager::GetTitleData(Action onSuccess, ReasonAction onFailure) {
    account_.GetTitleData(applicationVersion, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::GetCatalog(Action onSuccess, Action onFailure) {
    // The rank is read only once the catalogue has succeeded, so Login's catalogue step covers
    // both. onFailure serves the two reads alike and does not tell which one failed.
    economy_.GetCatalog([this, onSuccess, onFailure] { GetRank(onSuccess, onFailure); }, onFailure);
}

void ServerNetworkManager::GetInventory(Action onSuccess, Action onFailure) {
    economy_.GetInventory(std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::CheckUnitPurchasedAndLevel(const std::map<std::string, std::string>& dataFromServer) {
    economy_.CheckUnitPurchasedAndLevel(dataFromServer);
}

void ServerNetworkManager::GetRank(Action onSuccess, Action onFailure) { rating_.GetRank(std::move(onSuccess), std::move(onFailure)); }

// ---------------------------------------------------------------- economy

void ServerNetworkManager::PurchaseOrLevelupUnit(const std::string& targetUnitId, bool isFreeUpgrade, ReasonAction onSuccess,
                                                 OptionalReasonAction onFailure) {
    economy_.PurchaseOrLevelupUnit(targetUnitId, isFreeUpgrade, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::ReceiveFreeCoin(Action onSuccess, Action onFailure) {
    economy_.ReceiveFreeCoin(std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::RedeemCoupon(const std::string& code, Action onSuccess, Action onFailure) {
    economy_.RedeemCoupon(code, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::RequestDailyReward(std::function<void(int)> onSuccess, Action onFailure) {
    economy_.RequestDailyReward(std::move(onSuccess), std::move(onFailure));
}

// ---------------------------------------------------------------- matches, rating and leaderboard

void ServerNetworkManager::ReportGameStart(bool isMultiplayerMode, Action onSuccess, ReasonAction onFailure) {
    // The number of built-in logs is read at each call, so a changed setting applies from the next
    // start.
    matches_.ReportGameStart(isMultiplayerMode, numberOfFakeMultiplayLogs, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::ReportGameCommit(const std::string& battleRecord, Action onSuccess, ReasonAction onFailure) {
    matches_.ReportGameCommit(battleRecord, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::ReportGameCompleteCampaign(bool didWin, CampaignType campaignType, int currentCampaignIdx, int tutorialProgress,
                                                      int humanProgress, int monsterProgress, const std::string& battleRecord,
                                                      CompleteAction onSuccess, ReasonAction onFailure) {
    // onFailure is copied into both places on purpose: the order in which arguments are evaluated
    // is unspecified, so moving it into the last one could leave RefreshAfterReport with an empty
    // callback.
    matches_.ReportGameCompleteCampaign(didWin, campaignType, currentCampaignIdx, tutorialProgress, humanProgress, monsterProgress,
                                        battleRecord, RefreshAfterReport(std::move(onSuccess), onFailure), onFailure);
}

void ServerNetworkManager::ReportGameCompleteSandbox(CompleteAction onSuccess, ReasonAction onFailure) {
    // A sandbox report carries no outcome or record, yet its answer goes through the same refresh
    // as the other modes.
    matches_.ReportGameCompleteSandbox(RefreshAfterReport(std::move(onSuccess), onFailure), onFailure);
}

void ServerNetworkManager::ReportGameCompleteMultiplayer(bool didWin, int enemyElo, const std::string& playLogJson,
                                                         const std::string& battleRecord, CompleteAction onSuccess,
                                                         ReasonAction onFailure) {
    matches_.ReportGameCompleteMultiplayer(didWin, enemyElo, playLogJson, battleRecord, RefreshAfterReport(std::move(onSuccess), onFailure),
                                           onFailure);
}

ServerNetworkManager::CompleteAction ServerNetworkManager::RefreshAfterReport(CompleteAction onSuccess, ReasonAction onFailure) {
    // The reads are answered after this callback has returned, when the referenced result may be
    // gone, so the inner lambda captures a copy of it.
    return [this, onSuccess, onFailure](const GameCompleteReportResultData& result) {
        // A failed read after the report reaches onFailure with an empty reason, even though the
        // report itself was answered.
        Action failed = [onFailure] { BackendCall::Invoke(onFailure, std::string()); };
        GetInventory(
            [this, result, onSuccess, failed] { GetRank([result, onSuccess] { BackendCall::Invoke(onSuccess, result); }, failed); },
            failed);
    };
}

void ServerNetworkManager::DeliverPendingReport(Action then) {
    // The continuation is handed to each step as its way on: after the rank whether or not it was
    // read, after a failed inventory read, and as the delivery's second callback. A sign-in
    // therefore continues when the kept report cannot be sent.
    matches_.DeliverPendingReport([this, then] { GetInventory([this, then] { GetRank(then, then); }, then); }, then);
}

void ServerNetworkManager::GetLastWeekReward(std::function<void(bool, int, int, int)> onSuccess, Action onFailure) {
    rating_.GetLastWeekReward(std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::GetLeaderBoardData(Action onSuccess, Action onFailure) {
    rating_.GetLeaderBoardData(std::move(onSuccess), std::move(onFailure));
}

// ---------------------------------------------------------------- account, name and flag

void ServerNetworkManager::LinkCustomId(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure) {
    account_.LinkCustomId(newAuthkey, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::LinkPlatformAccount(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure) {
    account_.LinkPlatformAccount(newAuthkey, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::LinkAccountWithCustomAuthkey(const std::string& newAuthkey, Action onSuccess, Action onFailure) {
    // Bridges two callback types by dropping the reason. Invoke is used because onFailure may be
    // empty, and calling an empty std::function directly throws.
    LinkCustomId(newAuthkey, std::move(onSuccess), [onFailure](const std::string&) { BackendCall::Invoke(onFailure); });
}

void ServerNetworkManager::LinkAccountWithGameCenterAuthkey(const std::string& newAuthkey, Action onSuccess, Action onFailure) {
    LinkPlatformAccount(newAuthkey, std::move(onSuccess), [onFailure](const std::string&) { BackendCall::Invoke(onFailure); });
}

void ServerNetworkManager::SetPlayerName(const std::string& nickNameToUse, Action onSuccess, Action onFailure) {
    account_.SetPlayerName(nickNameToUse, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::Logout(Action onSuccess, Action onFailure) { account_.Logout(std::move(onSuccess), std::move(onFailure)); }

void ServerNetworkManager::SetPlayerFlag(int flagId, Action onSuccess, Action onFailure) {
    account_.SetPlayerFlag(flagId, std::move(onSuccess), std::move(onFailure));
}
