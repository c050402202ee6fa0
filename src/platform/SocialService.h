#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

// The platform game services on the desktop: a local platform account (a stable user id and a
// user name kept in the data folder), a sign-in that succeeds or fails, and achievements recorded
// locally. The platform vouches for its signed-in user to the backend with identity tokens
// "<expiry>.<mac>" (mac: lower-case hex HMAC-SHA256, under the platform key, of id + "." +
// expiry). The key is a setting (BRELVAK_PLATFORM_KEY, or the data folder file "platform.key");
// none is built in. Main thread only; answers arrive on the main thread.
class SocialService {
public:
    struct Options {
        std::string dataFolder;     // where the account and achievements are kept
        std::string platformKey;    // empty: tokens cannot be made and sign-in fails
        bool signInSucceeds = true; // the local platform refuses sign-in when false
    };
    explicit SocialService(Options options);

    static SocialService* Current();
    static void SetCurrent(SocialService* service);

    bool IsAuthenticated() const { return authenticated_; }
    const std::string& UserId() const { return userId_; }  // the sign-in credential: never log it
    const std::string& UserName() const { return userName_; }

    // Asks the platform to sign the local user in; `onDone(success)` runs on the main thread.
    void Authenticate(std::function<void(bool)> onDone);
    void SignOut() { authenticated_ = false; }
    void SetSignInSucceeds(bool succeeds) { options_.signInSucceeds = succeeds; }

    // Records progress (0 to 100) of an achievement; `onDone(success)` runs on the main thread.
    void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> onDone = {});
    double AchievementProgress(const std::string& achievementId) const;

    // A token for `id`, valid for ten minutes: only for the signed-in local user's own id.
    std::optional<std::string> IdentityTokenFor(const std::string& id) const;

    // HMAC-SHA256 token of `id` expiring at `expiry` (Unix seconds).
    static std::string MakeIdentityToken(const std::string& id, int64_t expiry, const std::string& key);
    // The platform key: BRELVAK_PLATFORM_KEY if set; else the file "platform.key" in the data
    // folder, made with 32 random bytes (readable by the owner only) when `create` and missing.
    // Empty when there is none.
    static std::string LoadPlatformKey(const std::string& dataFolder, bool create);

    static constexpr int64_t kTokenLifetime = 600;

private:
    void LoadAccount();
    void SaveAchievements() const;

    Options options_;
    std::string userId_;
    std::string userName_;
    bool authenticated_ = false;
    std::map<std::string, double> achievements_;
};
