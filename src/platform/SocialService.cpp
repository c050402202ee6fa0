/*
 * Signs the player in to a platform account over a supplied transport, hands out identity tokens
 * and records achievement progress. The constructor reads the kept session and achievements from
 * the data folder, but a kept ticket proves nothing until Authenticate has exchanged it for a
 * token; without a usable ticket the credential prompt takes over and signs in through
 * PasswordRequest. Tokens and progress reports need that sign-in first. Forget clears the user,
 * the ticket and the held token together with the session file. Callbacks given to the transport
 * capture the service, so it must outlive its pending requests.
 */
#include "platform/SocialService.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Only the pointer is held, so the owner has to replace it before destroying the service.
std::atomic<SocialService*> current{nullptr};

constexpr const char* kAchievementsFile = "platform_achievements.json";
// Files of the earlier local platform, whose key could sign for anyone: removed when found.
constexpr const char* kRetiredFiles[] = {"platform_account.json", "platform.key"};
constexpr int64_t kTokenMarginSeconds = 30;  // a held token this close to its expiry is not handed out

int64_t UnixNow() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// For answers known without a request; those of the transport already arrive on the main thread.
void Post(std::function<void()> action) { World::Current().MainThread().Post(std::move(action)); }

// The "data" member of a 200 answer, or the error code of another answer ("network" without one).
struct Answer {
    bool ok = false;
    std::string errorCode;
    json data;
};
Answer Read(int status, const std::string& body) {
    Answer a;
    if (status == 0) {
        a.errorCode = "network";
        return a;
    }
    // Parsing without exceptions turns a malformed body into a discarded value, which is no object
    // and so falls through to the error path.
    json j = json::parse(body, nullptr, false);
    if (status == 200 && j.is_object() && j.contains("data") && j["data"].is_object()) {
        a.ok = true;
        a.data = j["data"];
        return a;
    }
    // A 404 without a JSON error code becomes "http_404". A 200 whose "data" is no object also
    // lands here, as a failure.
    a.errorCode = j.is_object() && j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>()
                                                                                 : "http_" + std::to_string(status);
    // Server errors count as no answer whatever the body says: a 503 reaches FetchToken's callers
    // as status 0, so it does not end a kept sign-in.
    if (status >= 500) a.errorCode = "network";
    return a;
}

SocialService::SignInResult ResultOf(const std::string& code) {
    using R = SocialService::SignInResult;
    if (code == "bad_credentials") return R::BadCredentials;
    if (code == "user_name_taken") return R::NameTaken;
    if (code == "bad_user_name") return R::BadUserName;
    if (code == "weak_password") return R::WeakPassword;
    if (code == "too_many_requests") return R::TooMany;
    if (code == "bad_request") return R::BadUserName;
    // Codes not listed above, such as "network" or "http_404", end here.
    return R::Network;
}

// The permissions come first so that the ticket is not written into a file others can read; if
// they cannot be set, nothing is written.
bool WriteOwnerOnly(const std::string& path, const std::string& text) { return MakeOwnerOnlyFile(path) && WriteFileText(path, text); }
}  // namespace

SocialService* SocialService::Current() { return current.load(); }
void SocialService::SetCurrent(SocialService* service) { current.store(service); }

SocialService::SocialService(Options options) : options_(std::move(options)) { LoadKept(); }

void SocialService::LoadKept() {
    const fs::path folder(options_.dataFolder);
    for (const char* retired : kRetiredFiles) {
        std::error_code ec;
        // With an error code a missing file is no exception, and remove returns true only when
        // there was something to delete.
        if (fs::remove(folder / retired, ec)) Log::Info(std::string("SocialService: removed the retired local platform file ") + retired);
    }
    const std::string session = (folder / kSessionFile).string();
    // A missing or malformed file parses to a discarded value and reads as no session.
    json kept = json::parse(ReadFileText(session).value_or(""), nullptr, false);
    // Both a user id and a ticket of at least 32 characters are required. authenticated_ stays
    // false here, which makes Authenticate check the ticket.
    if (kept.is_object() && kept.value("accountTicket", "").size() >= 32 && !kept.value("userId", "").empty()) {
        MakeOwnerOnlyFile(session);  // in case it was copied in with other permissions
        userId_ = kept["userId"];
        userName_ = kept.value("userName", "");
        ticket_ = kept["accountTicket"];
    }
    json saved = json::parse(ReadFileText((folder / kAchievementsFile).string()).value_or(""), nullptr, false);
    if (saved.is_object())
        for (auto it = saved.begin(); it != saved.end(); ++it)
            if (it->is_number()) achievements_[it.key()] = it->get<double>();
}

void SocialService::Keep() const {
    const std::string path = (fs::path(options_.dataFolder) / kSessionFile).string();
    // A failed write is only logged: the sign-in still holds for this run.
    if (!WriteOwnerOnly(path, json{{"userId", userId_}, {"userName", userName_}, {"accountTicket", ticket_}}.dump()))
        Log::Error("SocialService: cannot keep the platform sign-in in " + options_.dataFolder);
}

// The file goes along with the members, so the next run has to ask for the password too. The
// expiry can stay, as it is read only while a token is held, and the achievements are kept.
void SocialService::Forget() {
    authenticated_ = false;
    userId_.clear();
    userName_.clear();
    ticket_.clear();
    heldToken_.reset();
    std::error_code ec;
    fs::remove(fs::path(options_.dataFolder) / kSessionFile, ec);
}

// Exchanges the ticket for an identity token. onDone gets 200 with the token, 0 when the service
// gave no answer or failed, and otherwise the status without a token. Callers act on 401 alone as
// the end of the ticket.
void SocialService::FetchToken(std::function<void(int status, std::optional<std::string> token)> onDone) {
    if (!options_.transport || ticket_.empty()) {
        Post([onDone] { onDone(0, std::nullopt); });
        return;
    }
    options_.transport("PlatformIdentityToken", "{}", ticket_, [onDone](int status, std::string body) {
        Answer a = Read(status, body);
        if (a.ok && a.data.contains("identityToken") && a.data["identityToken"].is_string())
            onDone(200, a.data["identityToken"].get<std::string>());
        else
            onDone(a.errorCode == "network" ? 0 : status, std::nullopt);
    });
}

void SocialService::Authenticate(std::function<void(bool)> onDone) {
    auto answer = [onDone](bool success) {
        if (onDone) onDone(success);
    };
    if (authenticated_) {
        Post([answer] { answer(true); });
        return;
    }
    auto prompt = [this, answer] {
        if (!prompt_) {
            Log::Warning("SocialService.Authenticate: no sign-in screen to ask for the platform account");
            Post([answer] { answer(false); });
            return;
        }
        // The screen's word is not enough: success also needs authenticated_, which
        // PasswordRequest sets once an answer held a user id and a ticket.
        prompt_([this, answer](bool signedIn) { answer(signedIn && authenticated_); });
    };
    if (ticket_.empty()) {
        prompt();
        return;
    }
    // The kept ticket is checked by asking for a token, which is held for the sign-in that follows.
    FetchToken([this, answer, prompt](int status, std::optional<std::string> token) {
        if (token) {
            authenticated_ = true;
            heldToken_ = token;
            // The lifetime is counted from arrival on the local clock. With the margin of 30
            // seconds the token is still handed out after 269 seconds, and from 270 on a new one
            // is fetched.
            heldTokenExpiry_ = UnixNow() + 300;
            answer(true);
        } else if (status == 401) {
            Log::Info("SocialService.Authenticate: the kept platform sign-in has ended; signing in again");
            // Drops the ended ticket before the prompt, so that a player who gives up is not left
            // with it.
            Forget();
            prompt();
        } else {
            // Other failures keep the ticket and its file, so a later attempt can succeed without
            // a password.
            answer(false);
        }
    });
}

void SocialService::PasswordRequest(const char* operation, const std::string& userName, const std::string& password,
                                    std::function<void(SignInResult)> onDone) {
    auto finish = [onDone](SignInResult r) {
        if (onDone) onDone(r);
    };
    if (!options_.transport) {
        Post([finish] { finish(SignInResult::Network); });
        return;
    }
    options_.transport(operation, json{{"userName", userName}, {"password", password}}.dump(), "",
                       [this, finish](int status, std::string body) {
                           Answer a = Read(status, body);
                           if (!a.ok) {
                               // A refused request changes nothing: an earlier sign-in and its
                               // ticket stay in force.
                               finish(ResultOf(a.errorCode));
                               return;
                           }
                           userId_ = a.data.value("userId", "");
                           userName_ = a.data.value("userName", "");
                           ticket_ = a.data.value("accountTicket", "");
                           // A held token was issued for the previous ticket, perhaps for another
                           // user.
                           heldToken_.reset();
                           authenticated_ = !userId_.empty() && !ticket_.empty();
                           // An answer lacking the id or the ticket is reported like a missing
                           // one, and Keep is not reached, so the session file stays as it was.
                           if (!authenticated_) {
                               finish(SignInResult::Network);
                               return;
                           }
                           Keep();
                           Log::Info("SocialService: signed in to the platform account");
                           finish(SignInResult::Ok);
                       });
}

void SocialService::SignIn(const std::string& userName, const std::string& password, std::function<void(SignInResult)> onDone) {
    PasswordRequest("PlatformSignIn", userName, password, std::move(onDone));
}

void SocialService::CreateAccount(const std::string& userName, const std::string& password, std::function<void(SignInResult)> onDone) {
    PasswordRequest("PlatformCreateAccount", userName, password, std::move(onDone));
}

void SocialService::SignOut(std::function<void()> onDone) {
    // Copied first because Forget clears it, while the service still needs it to end the ticket.
    // The local sign-out does not wait for the answer or depend on it.
    const std::string ticket = ticket_;
    Forget();
    if (!options_.transport || ticket.empty()) {
        if (onDone) Post(onDone);
        return;
    }
    options_.transport("PlatformSignOut", "{}", ticket, [onDone](int, std::string) {
        if (onDone) onDone();
    });
}

void SocialService::RequestIdentityToken(const std::string& id, TokenDone done) {
    if (!authenticated_ || id != userId_) {
        Post([done] { done(std::nullopt); });
        return;
    }
    if (heldToken_ && heldTokenExpiry_ - kTokenMarginSeconds > UnixNow()) {
        std::optional<std::string> token = std::move(heldToken_);
        // Moving the value out leaves the optional engaged, so this reset is what makes the token
        // go out only once.
        heldToken_.reset();
        Post([done, token] { done(token); });
        return;
    }
    heldToken_.reset();
    FetchToken([this, done](int status, std::optional<std::string> token) {
        if (status == 401) Forget();  // the ticket ended: the next sign-in asks again
        done(token);
    });
}

void SocialService::ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> onDone) {
    bool recorded = authenticated_ && !achievementId.empty();
    if (recorded) {
        double& kept = achievements_[achievementId];
        // Progress never goes down: with 60 kept, a report of 40 leaves 60, and a report of 140 is
        // clamped to 100. A new id starts from 0.
        kept = std::max(kept, std::clamp(progress, 0.0, 100.0));
        SaveAchievements();
    }
    if (onDone) Post([onDone, recorded] { onDone(recorded); });
}

double SocialService::AchievementProgress(const std::string& achievementId) const {
    // A lookup by find, so that asking about an unknown achievement does not add an entry to the
    // saved file.
    auto found = achievements_.find(achievementId);
    return found == achievements_.end() ? 0.0 : found->second;
}

void SocialService::SaveAchievements() const {
    json out = json::object();
    for (const auto& [id, progress] : achievements_) out[id] = progress;
    if (!WriteOwnerOnly((fs::path(options_.dataFolder) / kAchievementsFile).string(), out.dump()))
        Log::Error("SocialService: cannot record achievements in " + options_.dataFolder);
}
