#pragma once
#include <nlohmann/json.hpp>

#include "server/ServiceContext.h"
#include "server/Storage.h"

// Sign-in, sessions, display names and the binding of logins to accounts.
// Device ids sign in as they are (guest accounts); custom ids and platform accounts need an
// identity token signed with the platform key.
class AccountOperations {
public:
    explicit AccountOperations(const ServiceContext& ctx) : ctx_(ctx) {}

    Reply SignInWithDeviceId(const nlohmann::json& body);
    Reply SignInWithCustomId(const nlohmann::json& body);
    Reply SetDisplayName(const Caller& caller, const nlohmann::json& body);
    Reply AttachCustomId(const Caller& caller, const nlohmann::json& body);
    Reply AttachPlatformAccount(const Caller& caller, const nlohmann::json& body);

    static constexpr size_t kMaxIdChars = 128;
    static constexpr size_t kMaxDisplayNameChars = 32;

private:
    Reply SignIn(const char* operation, LoginKind kind, const std::string& key, bool create, const nlohmann::json& info);
    Reply Attach(const char* operation, const Caller& caller, LoginKind kind, const std::string& id, bool force);
    bool TokenValid(const std::string& id, const nlohmann::json& body) const;

    const ServiceContext& ctx_;
};
