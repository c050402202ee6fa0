/*
 * Turns login keys into keyed hashes, obtains the secret they depend on and converts a store that
 * still holds clear keys. The secret must be the same on each run, since a different one gives
 * different hashes for the same keys; hence it is kept in a file. MigrateStore uses the same Of as
 * later lookups must, so the stored and computed forms agree.
 */
#include "server/LoginKeyHasher.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Resources.h"
#include "server/Storage.h"

namespace {
std::string Hex(const unsigned char* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        // The high half of the byte comes first: 0x3f gives '3', then 'f'.
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}
}  // namespace

std::string LoginKeyHasher::Of(const std::string& key) const {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret_.data(), int(secret_.size()), reinterpret_cast<const unsigned char*>(key.data()), key.size(), mac, &length);
    return Hex(mac, length);
}

std::string LoginKeyHasher::LoadOrCreateSecret(const std::string& file, std::string* error) {
    // An empty string can signal failure because an accepted secret has at least 32 characters.
    auto fail = [&](const std::string& why) {
        if (error) *error = "login key secret " + file + ": " + why;
        return std::string();
    };
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        // The mask covers the group and other bits: mode 0640 leaves 040 and is refused, 0600
        // leaves 0.
        if (st.st_mode & 077) return fail("other users may read it; chmod 600 it");
        auto text = ReadFileText(file);
        if (!text) return fail("cannot read it");
        // Without a newline find returns npos and the whole text is taken. Trailing spaces are
        // stripped first, so they do not count towards the length.
        std::string secret = text->substr(0, text->find('\n'));
        while (!secret.empty() && (secret.back() == '\r' || secret.back() == ' ')) secret.pop_back();
        if (secret.size() < 32) return fail("the secret must be at least 32 characters");
        return secret;
    }
    // Only a file that does not exist leads to a new secret; after any other error, making one
    // could replace a secret still in use.
    if (errno != ENOENT) return fail(std::strerror(errno));
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return fail("the system random generator failed");
    std::string secret = Hex(bytes, sizeof bytes);
    // O_EXCL makes creation fail if the file has appeared since the check, so an existing secret
    // is not overwritten.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) return LoadOrCreateSecret(file, error);  // made meanwhile by another process
    if (fd < 0) return fail(std::strerror(errno));
    std::string line = secret + "\n";
    bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // A partial file is removed so that a later start does not read it as the secret.
    if (!written) {
        ::unlink(file.c_str());
        return fail("cannot write it");
    }
    return secret;
}

bool LoginKeyHasher::MigrateStore(Storage& storage, const LoginKeyHasher& hasher, std::string* error) {
    StorageStatus status = storage.Write([&](StoreTransaction& tx) {
        auto migrated = tx.MetaInt(kMigratedMeta);
        // A second conversion would hash the hashes, and no login would match any more.
        if (migrated.value_or(0) == 1) return false;
        // Claimed first: of several servers opening the store at once, one converts the keys.
        if (!tx.AdvanceMetaInt(kMigratedMeta, migrated, 1)) return false;
        for (const auto& [kind, key] : tx.AllLoginKeys()) tx.RekeyLogin(kind, key, hasher.Of(key));
        return true;
    });
    // The early returns of false above are no failures; only a status with an error text counts as
    // one.
    if (!status.ok && !status.error.empty()) {
        if (error) *error = "hashing the stored login keys: " + status.error;
        return false;
    }
    return true;
}
