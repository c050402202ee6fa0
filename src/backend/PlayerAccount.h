#pragma once
#include <functional>
#include <optional>
#include <string>

#include "backend/BackendCall.h"

class PlayerProfile;
class TitleSettings;

// The player's account on the backend: signing in (as the guest of this device or with the
// platform account), the title's say on whether play may go on, linking the platform account,
// the display name, the flag and signing out. Sign-in keys and platform user ids are never
// written to the log.
class PlayerAccount {
public:
    using Action = std::function<void()>;
    using ReasonAction = std::function<void(const std::string&)>;

    PlayerAccount(BackendCall::ClientSource backend, PlayerProfile& player, TitleSettings& title);

    // Signs in with player.AuthKey and takes the answer: identity, name, progress and the title's
    // configuration. onFailure gets "network", or the title's refusal (TitleSettings).
    void SignIn(bool withPlatformAccount, const std::string& applicationVersion, Action onSignedIn, ReasonAction onFailure);
    void GetTitleData(const std::string& applicationVersion, Action onSuccess, ReasonAction onFailure);

    // Binds the platform user id to the signed-in account, vouched for by the platform's identity
    // token. AuthKey becomes the new key only once the backend agreed; a refused or failed link
    // leaves it as it was. onFailure gets LinkFailureReason.
    void LinkCustomId(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure);
    void LinkPlatformAccount(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure);
    // The localisation key of the reason a link failed: UI.Message.network when the backend could
    // not be reached or failed, UI.Message.binding_failure when it refused.
    static std::string LinkFailureReason(const BackendError& error);

    void SetPlayerName(const std::string& nickNameToUse, Action onSuccess, Action onFailure);
    void SetPlayerFlag(int flagId, Action onSuccess, Action onFailure);
    // Ends the session on the backend and forgets the signed-in player's state; signed out
    // afterwards also when the backend could not be told (onFailure).
    void Logout(Action onSuccess, Action onFailure);

private:
    // Lets the backend client ask the platform game services for identity tokens, when there are
    // such services; otherwise the client keeps the source it has.
    void UsePlatformIdentityTokens();
    // False when the sign-in ends here (onFailure was called).
    bool HandleSignInResult(const BackendSignInResult& result, const std::string& applicationVersion, ReasonAction onFailure);
    void Attach(bool platformAccount, const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure);

    BackendCall::ClientSource backend_;
    PlayerProfile& player_;
    TitleSettings& title_;
};
