/*
 * Runs the account requests and keeps the shared PlayerProfile in step with their answers. A
 * sign-in asks for account info, title data and progress in one request; its answer fills the
 * profile and TitleSettings, then the version and maintenance check decides which callback runs.
 * Linking changes the sign-in key after the backend's success, while signing out forgets the
 * player on success and failure alike. The callbacks capture this object, so it must outlive the
 * requests it starts.
 */
#include "backend/PlayerAccount.h"

#include <fmt/format.h>

#include "backend/BackendAnswer.h"
#include "backend/PlayerProfile.h"
#include "backend/SocialPlatformManager.h"
#include "backend/TitleSettings.h"
#include "platform/Device.h"
#include "platform/Random.h"
#include "platform/SocialService.h"

namespace {
// The order must match `targets` in HandleSignInResult, which pairs the two arrays by index.
// SignIn also requests exactly these keys, so a new one needs a target and a larger loop bound
// there.
const char* const kProgressKeys[] = {"progress_campaign_tutorial", "progress_campaign_human", "progress_campaign_monster",
                                     "daily_reward_count"};
}  // namespace

PlayerAccount::PlayerAccount(BackendCall::ClientSource backend, PlayerProfile& player, TitleSettings& title)
    : backend_(std::move(backend)), player_(player), title_(title) {}

void PlayerAccount::SignIn(bool withPlatformAccount, const std::string& applicationVersion, Action onSignedIn, ReasonAction onFailure) {
    BackendInfoRequest info;
    info.accountInfo = true;
    info.titleData = true;
    info.readOnlyDataKeys.assign(std::begin(kProgressKeys), std::end(kProgressKeys));
    // HandleSignInResult has already called onFailure when it returns false, so one answer leads
    // to one of the two callbacks.
    auto onAnswer = [this, applicationVersion, onSignedIn, onFailure](const BackendSignInResult& result) {
        if (HandleSignInResult(result, applicationVersion, onFailure)) BackendCall::Invoke(onSignedIn);
    };
    auto onError = BackendCall::LoggedFailure(onFailure, std::string("network"));
    std::string key = player_.AuthKey.value_or("");
    if (withPlatformAccount) {
        Log::Info("ServerNetworkManager.Login: Custom for Generic Social Platform");
        // The token source is installed before the request, so that the client can use it while
        // signing in.
        UsePlatformIdentityTokens();
        backend_()->SignInWithCustomId(key, true, info, onAnswer, onError);
    } else {
        Log::Info("ServerNetworkManager.Login: the guest of this device");
        backend_()->SignInWithDeviceId(key, Device::Model(), Device::OperatingSystem(), true, info, onAnswer, onError);
    }
}

// Steps 1 to 9 of a sign-in answer.
bool PlayerAccount::HandleSignInResult(const BackendSignInResult& result, const std::string& applicationVersion, ReasonAction onFailure) {
    Log::Info("ServerNetworkManager.OnLogin");
    // Id, name, progress and title configuration are taken before the version check. A sign-in
    // refused below therefore still leaves them in place.
    player_.backendPlayerId = result.playerId;
    Log::Info("   >>>>>> id: " + result.playerId);
    // A player without a display name gets a local one such as "#4821"; it is not sent to the
    // backend here.
    player_.nickName = result.displayName ? *result.displayName : fmt::format("#{}", Random::Range(1000, 9999));
    int* targets[] = {&player_.campaignProgress.tutorialCampaignProgress, &player_.campaignProgress.humanCampaignProgress,
                      &player_.campaignProgress.monsterCampaignProgress, &player_.dailyCount};
    // Each value is handled alone: a missing key keeps the profile's current number, and a text
    // such as "3x" is logged and skipped without ending the sign-in.
    for (size_t i = 0; i < 4; ++i) {
        auto found = result.readOnlyData.find(kProgressKeys[i]);
        if (found == result.readOnlyData.end()) continue;
        if (auto n = BackendAnswer::ParseInt(found->second))
            *targets[i] = *n;
        else
            Log::Error(fmt::format("ServerNetworkManager.OnLogin: {} is not a number", kProgressKeys[i]));
    }
    title_.ReadTitleConfiguration(result.titleData);
    if (auto refusal = TitleSettings::CheckVersionAndMaintenance(result.titleData, applicationVersion)) {
        BackendCall::Invoke(onFailure, *refusal);
        return false;
    }
    return true;
}

void PlayerAccount::GetTitleData(const std::string& applicationVersion, Action onSuccess, ReasonAction onFailure) {
    // Only the version and maintenance check is repeated here; the title configuration read at
    // sign-in is not refreshed.
    backend_()->ReadTitleData(
        [applicationVersion, onSuccess, onFailure](const BackendClient::TextMap& titleData) {
            Log::Info("ServerNetworkManager.GetTitleData");
            if (auto refusal = TitleSettings::CheckVersionAndMaintenance(titleData, applicationVersion))
                BackendCall::Invoke(onFailure, *refusal);
            else
                BackendCall::Invoke(onSuccess);
        },
        BackendCall::LoggedFailure(onFailure, std::string("network")));
}

void PlayerAccount::UsePlatformIdentityTokens() {
    SocialPlatformManager* platform = SocialPlatformManager::Instance();
    // The manager's own service comes first, and the current one serves when there is no manager
    // or it holds none. The source below keeps this raw pointer, so the service must live as long
    // as the client may ask for tokens.
    SocialService* social = platform && platform->service ? platform->service : SocialService::Current();
    if (!social) return;
    backend_()->SetIdentityTokenSource(
        [social](const std::string& id, BackendClient::TokenDone done) { social->RequestIdentityToken(id, std::move(done)); });
}

void PlayerAccount::Logout(Action onSuccess, Action onFailure) {
    backend_()->Logout(
        [this, onSuccess] {
            Log::Info("ServerNetworkManager.Logout");
            // The state is forgotten before the caller is told, so its callback already sees a
            // signed-out profile. The failure path keeps the same order.
            player_.ForgetPlayer();
            BackendCall::Invoke(onSuccess);
        },
        BackendCall::LoggedFailure([this, onFailure] {
            player_.ForgetPlayer();
            BackendCall::Invoke(onFailure);
        }));
}

std::string PlayerAccount::LinkFailureReason(const BackendError& error) {
    // Status 0 or 503 gives the network message, as does the code "network" with any status. A 409
    // with another code gives the binding failure.
    if (error.status == 0 || error.status >= 500 || error.code == "network") return "UI.Message.network";
    return "UI.Message.binding_failure";
}

void PlayerAccount::LinkCustomId(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure) {
    Attach(false, newAuthkey, std::move(onSuccess), std::move(onFailure));
}

void PlayerAccount::LinkPlatformAccount(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure) {
    Attach(true, newAuthkey, std::move(onSuccess), std::move(onFailure));
}

void PlayerAccount::Attach(bool platformAccount, const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure) {
    // Both kinds of link need the token source in place before the attach request goes out.
    UsePlatformIdentityTokens();
    auto onAttached = [this, platformAccount, newAuthkey, onSuccess] {
        // The new key is stored before onSuccess, so a sign-in started from that callback uses it.
        player_.AuthKey = newAuthkey;
        Log::Info(platformAccount ? "ServerNetworkManager.LinkAccountWithGameCenterAuthkey"
                                  : "ServerNetworkManager.LinkAccountWithCustomAuthkey");
        BackendCall::Invoke(onSuccess);
    };
    auto onError = BackendCall::LoggedFailure(onFailure, &LinkFailureReason);
    if (platformAccount)
        backend_()->AttachPlatformAccount(newAuthkey, false, onAttached, onError);
    else
        backend_()->AttachCustomId(newAuthkey, false, onAttached, onError);
}

void PlayerAccount::SetPlayerName(const std::string& nickNameToUse, Action onSuccess, Action onFailure) {
    // The suffix is added here, so "Ann" may become "Ann#4821". The profile takes the full name at
    // once, without waiting for the answer.
    player_.nickName = nickNameToUse + "#" + std::to_string(Random::Range(1000, 9999));
    // A copy for the callback, so the log shows the name that was sent even if the profile has
    // changed by then.
    std::string name = *player_.nickName;
    backend_()->SetDisplayName(
        name,
        [onSuccess, name] {
            Log::Info("ServerNetworkManager.SetName");
            Log::Info("   >>>>>> nickname: " + name);
            BackendCall::Invoke(onSuccess);
        },
        BackendCall::LoggedFailure(onFailure));
}

void PlayerAccount::SetPlayerFlag(int flagId, Action onSuccess, Action onFailure) {
    player_.enemyFlagId = flagId;
    backend_()->WritePlayerData(
        {{"flag_id", std::to_string(flagId)}}, [onSuccess] { BackendCall::Invoke(onSuccess); }, BackendCall::LoggedFailure(onFailure));
}
