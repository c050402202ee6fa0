#pragma once
// A stand-in for the platform account service behind SocialService: every user name and password
// signs in unless `refuse` is set; identity tokens are opaque texts naming the user. Answers come
// on the main thread, a step later, as the real transports' do.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/SocialService.h"
#include "platform/World.h"

struct FakePlatformTransport {
    bool refuse = false;
    int passwordSignIns = 0;
    int tokens = 0;

    SocialService::Transport Transport() {
        return [this](const std::string& operation, std::string body, std::string ticket, std::function<void(int, std::string)> done) {
            int status = 200;
            nlohmann::json data = nlohmann::json::object();
            if (operation == "PlatformSignIn" || operation == "PlatformCreateAccount") {
                ++passwordSignIns;
                nlohmann::json request = nlohmann::json::parse(body);
                if (refuse) {
                    status = 401;
                } else {
                    std::string name = request.value("userName", "");
                    data = {{"userId", "pa-" + name}, {"userName", name}, {"accountTicket", "ticket-of-" + name + "-0123456789abcdef0123"}};
                }
            } else if (operation == "PlatformIdentityToken") {
                ++tokens;
                if (ticket.empty())
                    status = 401;
                else
                    data = {{"identityToken", "token-for-" + ticket}, {"expiresAt", 0}};
            }
            std::string answer = status == 200 ? nlohmann::json{{"data", data}}.dump()
                                               : nlohmann::json{{"error", "bad_credentials"}, {"message", "refused"}}.dump();
            World::Current().MainThread().Post([done, status, answer] { done(status, answer); });
        };
    }
};

// A sign-in screen that signs in at once with a fixed user name and password.
inline SocialService::CredentialPrompt SignInAtOnce(SocialService& social, std::string userName = "player") {
    return [&social, userName](std::function<void(bool)> done) {
        social.SignIn(userName, "password", [done](SocialService::SignInResult r) { done(r == SocialService::SignInResult::Ok); });
    };
}
