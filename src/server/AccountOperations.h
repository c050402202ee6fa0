#pragma once
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/DisplayNameRule.h"
#include "server/LoginKeyHasher.h"
#include "server/ServiceContext.h"
#include "server/Storage.h"

// Sign-in (a banned account gets 403), sessions, display names (DisplayNameRule) and the binding of logins to accounts.
// Device ids sign in as they are (guest accounts); custom ids and platform accounts need an
// identity token of an accepted issuer (IdentityTokenVerifier), each token once only. The store
// keeps every login key as its keyed hash (LoginKeyHasher), never as sent.
class AccountOperations {
public:
    explicit AccountOperations(const ServiceContext& ctx);

    Reply SignInWithDeviceId(const nlohmann::json& body);
    Reply SignInWithCustomId(const nlohmann::json& body);
    Reply SetDisplayName(const Caller& caller, const nlohmann::json& body);
    Reply AttachCustomId(const Caller& caller, const nlohmann::json& body);
    Reply AttachPlatformAccount(const Caller& caller, const nlohmann::json& body);
    // Refuses the reserved names of `fresh` from now on (the sparring partner's stays the one of the
    // title loaded at start).
    void ReplaceReservedNames(const TitleConfig& fresh);

    static constexpr size_t kMaxIdChars = 128;
    static constexpr size_t kMaxDisplayNameChars = 32;
    // Sessions an account keeps at once; a sign-in beyond them ends the one opened first.
    static constexpr int64_t kMaxSessionsPerAccount = 16;

private:
    Reply SignIn(const char* operation, LoginKind kind, const std::string& key, bool create, const nlohmann::json& info);
    Reply Attach(const char* operation, const Caller& caller, LoginKind kind, const std::string& loginKey, bool force);
    // Why the body's identity token is refused for `id` (none: accepted, and now used up).
    std::optional<ServiceError> TokenRefusal(const char* operation, const std::string& id, const nlohmann::json& body) const;

    std::shared_ptr<const DisplayNameRule> NameRule() const;

    const ServiceContext& ctx_;
    mutable std::mutex nameRuleMutex_;
    std::shared_ptr<const DisplayNameRule> nameRule_;  // replaced whole; a check holds its own snapshot
    LoginKeyHasher loginKeys_;
};
