#include "platform/SocialService.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::atomic<SocialService*> current{nullptr};

std::string Hex(const unsigned char* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

std::string RandomHex(size_t bytes) {
    unsigned char buffer[32];
    if (bytes > sizeof buffer || RAND_bytes(buffer, int(bytes)) != 1) return "";
    return Hex(buffer, bytes);
}

int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Answer(std::function<void(bool)> onDone, bool success) {
    if (!onDone) return;
    World::Current().MainThread().Post([onDone, success] { onDone(success); });
}
}  // namespace

SocialService* SocialService::Current() { return current.load(); }
void SocialService::SetCurrent(SocialService* service) { current.store(service); }

SocialService::SocialService(Options options) : options_(std::move(options)) { LoadAccount(); }

// The local account is made once per data folder and kept; the user name comes from the system.
void SocialService::LoadAccount() {
    fs::path file = fs::path(options_.dataFolder) / "platform_account.json";
    json account = json::parse(ReadFileText(file.string()).value_or(""), nullptr, false);
    if (account.is_object() && account.value("userId", "").size() >= 16) {
        userId_ = account["userId"];
        userName_ = account.value("userName", "Player");
    } else {
        const char* user = std::getenv("USER");
        userId_ = "local-" + RandomHex(16);
        userName_ = user && *user ? user : "Player";
        if (!WriteFileText(file.string(), json{{"userId", userId_}, {"userName", userName_}}.dump()))
            Log::Error("SocialService: cannot keep the local platform account in " + file.string());
    }
    json saved = json::parse(ReadFileText((fs::path(options_.dataFolder) / "platform_achievements.json").string()).value_or(""),
                             nullptr, false);
    if (saved.is_object())
        for (auto it = saved.begin(); it != saved.end(); ++it)
            if (it->is_number()) achievements_[it.key()] = it->get<double>();
}

void SocialService::Authenticate(std::function<void(bool)> onDone) {
    if (options_.platformKey.empty()) Log::Warning("SocialService.Authenticate: no platform key is set; sign-in refused");
    authenticated_ = options_.signInSucceeds && !options_.platformKey.empty();
    Answer(std::move(onDone), authenticated_);
}

void SocialService::ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> onDone) {
    if (!authenticated_ || achievementId.empty()) {
        Answer(std::move(onDone), false);
        return;
    }
    double& kept = achievements_[achievementId];
    kept = std::max(kept, std::clamp(progress, 0.0, 100.0));
    SaveAchievements();
    Answer(std::move(onDone), true);
}

double SocialService::AchievementProgress(const std::string& achievementId) const {
    auto found = achievements_.find(achievementId);
    return found == achievements_.end() ? 0.0 : found->second;
}

void SocialService::SaveAchievements() const {
    json out = json::object();
    for (const auto& [id, progress] : achievements_) out[id] = progress;
    if (!WriteFileText((fs::path(options_.dataFolder) / "platform_achievements.json").string(), out.dump()))
        Log::Error("SocialService: cannot record achievements in " + options_.dataFolder);
}

std::optional<std::string> SocialService::IdentityTokenFor(const std::string& id) const {
    if (!authenticated_ || id != userId_ || options_.platformKey.empty()) return std::nullopt;
    return MakeIdentityToken(id, UnixNow() + kTokenLifetime, options_.platformKey);
}

std::string SocialService::MakeIdentityToken(const std::string& id, int64_t expiry, const std::string& key) {
    std::string expiryText = std::to_string(expiry);
    std::string message = id + "." + expiryText;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac,
         &length);
    return expiryText + "." + Hex(mac, length);
}

std::string SocialService::LoadPlatformKey(const std::string& dataFolder, bool create) {
    const char* env = std::getenv("BRELVAK_PLATFORM_KEY");
    if (env && *env) return env;
    fs::path file = fs::path(dataFolder) / "platform.key";
    if (auto text = ReadFileText(file.string())) {
        std::string key = *text;
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
        if (key.size() >= 16) return key;
        Log::Error("SocialService: the platform key in " + file.string() + " is too short");
        return "";
    }
    if (!create) return "";
    std::string key = RandomHex(32);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) return LoadPlatformKey(dataFolder, false);  // made meanwhile by another process
    if (key.empty() || fd < 0 || ::write(fd, key.data(), key.size()) != ssize_t(key.size())) {
        if (fd >= 0) ::close(fd);
        Log::Error("SocialService: cannot make the platform key file " + file.string());
        return "";
    }
    ::close(fd);
    return key;
}
