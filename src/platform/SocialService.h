#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The platform game services on the desktop. The platform account is a real one, hosted by the
// backend's account service: a user name and a password, the same account from any computer.
// Signing in gives an account ticket, kept in the data folder (owner-only file
// "platform_session.json") so that the next run is signed in at once; the ticket speaks for its
// own user only, and no file here can sign for anyone. The account service vouches for the
// signed-in user to the game service with single-use identity tokens, asked for whenever one is
// needed. Achievements are recorded locally. Main thread only; answers arrive on the main thread.
class SocialService {
public:
    // Carries one request to the account service: `onAnswer(status, body)` runs on the main thread,
    // status 0 when there was no answer.
    using Transport = std::function<void(const std::string& operation, std::string body, std::string ticket,
                                         std::function<void(int status, std::string body)> onAnswer)>;
    // Asks the player for a user name and a password (the platform's sign-in screen). The screen
    // signs in or creates the account through this service and then calls `done(true)`; `done(false)`
    // when the player gave up.
    using CredentialPrompt = std::function<void(std::function<void(bool signedIn)> done)>;
    using TokenDone = std::function<void(const std::optional<std::string>& token)>;

    // How a password sign-in or an account creation ended; the names are the account service's error codes.
    enum class SignInResult { Ok, BadCredentials, NameTaken, BadUserName, WeakPassword, TooMany, Network };

    struct Options {
        std::string dataFolder;  // where the account ticket and the achievements are kept
        Transport transport;     // none: every request fails as unanswered
    };
    explicit SocialService(Options options);

    static SocialService* Current();
    static void SetCurrent(SocialService* service);

    void SetTransport(Transport transport) { options_.transport = std::move(transport); }
    void SetCredentialPrompt(CredentialPrompt prompt) { prompt_ = std::move(prompt); }
    bool HasCredentialPrompt() const { return bool(prompt_); }

    bool IsAuthenticated() const { return authenticated_; }
    const std::string& UserId() const { return userId_; }  // the sign-in credential: never log it
    const std::string& UserName() const { return userName_; }

    // Signs the local user in: with the kept ticket when the service still takes it, else through
    // the credential prompt. `onDone(success)` runs on the main thread.
    void Authenticate(std::function<void(bool)> onDone);
    void SignIn(const std::string& userName, const std::string& password, std::function<void(SignInResult)> onDone);
    void CreateAccount(const std::string& userName, const std::string& password, std::function<void(SignInResult)> onDone);
    // Ends the ticket on the service and forgets it here; `onDone` runs on the main thread.
    void SignOut(std::function<void()> onDone = {});

    // A fresh single-use identity token for `id`: only for the signed-in user's own id.
    void RequestIdentityToken(const std::string& id, TokenDone done);

    // Records progress (0 to 100) of an achievement; `onDone(success)` runs on the main thread.
    void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> onDone = {});
    double AchievementProgress(const std::string& achievementId) const;

    static constexpr const char* kSessionFile = "platform_session.json";

private:
    void LoadKept();
    void Keep() const;
    void Forget();
    void SaveAchievements() const;
    void PasswordRequest(const char* operation, const std::string& userName, const std::string& password,
                         std::function<void(SignInResult)> onDone);
    void FetchToken(std::function<void(int status, std::optional<std::string> token)> onDone);

    Options options_;
    CredentialPrompt prompt_;
    std::string userId_;
    std::string userName_;
    std::string ticket_;
    bool authenticated_ = false;
    std::optional<std::string> heldToken_;  // fetched when the kept ticket was checked; handed out once
    int64_t heldTokenExpiry_ = 0;
    std::map<std::string, double> achievements_;
};
