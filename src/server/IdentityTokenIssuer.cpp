/*
 * Makes, stores and loads an Ed25519 key and signs identity tokens with it. LoadOrCreate and
 * Generate obtain the key and hand its ownership to the constructor, which derives the key id
 * once; Issue then puts that id in each payload, so that a verifier can pick the matching public
 * key. After construction the key and its id are only read.
 */
#include "server/IdentityTokenIssuer.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "server/IdentityToken.h"

namespace {
EVP_PKEY* Key(void* key) { return static_cast<EVP_PKEY*>(key); }

// Gives two digits per byte, so 16 bytes make the 32 digits that Decode requires of a nonce. More
// than 32 bytes throws, as the buffer holds no more.
std::string RandomHex(size_t bytes) {
    unsigned char buffer[32];
    if (bytes > sizeof buffer || RAND_bytes(buffer, int(bytes)) != 1) throw std::runtime_error("the system random generator failed");
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        out += digits[buffer[i] >> 4];
        out += digits[buffer[i] & 15];
    }
    return out;
}

std::string PrivatePem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    // The data belongs to the BIO, so it is copied into the string before BIO_free releases it.
    long n = BIO_get_mem_data(bio, &data);
    std::string out(data, size_t(n));
    BIO_free(bio);
    return out;
}

// Returns null when a step fails; the caller owns the key otherwise.
EVP_PKEY* NewKey() {
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1) EVP_PKEY_keygen(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
    return key;
}
}  // namespace

// Takes ownership of the key, which must be an Ed25519 one: its raw public key fills exactly 32
// bytes.
IdentityTokenIssuer::IdentityTokenIssuer(void* key) : key_(key) {
    unsigned char raw[32];
    size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(Key(key_), raw, &length);
    keyId_ = IdentityToken::KeyId(raw, length);
}

IdentityTokenIssuer::~IdentityTokenIssuer() { EVP_PKEY_free(Key(key_)); }

std::unique_ptr<IdentityTokenIssuer> IdentityTokenIssuer::Generate() {
    EVP_PKEY* key = NewKey();
    if (!key) return nullptr;
    return std::unique_ptr<IdentityTokenIssuer>(new IdentityTokenIssuer(key));
}

std::unique_ptr<IdentityTokenIssuer> IdentityTokenIssuer::LoadOrCreate(const std::string& keyFile, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "identity key " + keyFile + ": " + why;
        return nullptr;
    };
    int fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        EVP_PKEY* key = NewKey();
        if (!key) return fail("cannot make a key");
        std::string pem = PrivatePem(key);
        // O_EXCL makes creation fail if another process has made the file since the first open, so
        // that its key is not overwritten.
        int out = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) {
            EVP_PKEY_free(key);
            if (errno == EEXIST) return LoadOrCreate(keyFile, error);  // made meanwhile by another process
            return fail(std::strerror(errno));
        }
        // A short write counts as a failure, and fsync comes before the key is used, so that
        // tokens are not signed with a key that a crash could lose.
        bool written = ::write(out, pem.data(), pem.size()) == ssize_t(pem.size()) && ::fsync(out) == 0;
        ::close(out);
        // The partial file is removed, or the next start would find it and fail to read a key from
        // it.
        if (!written) {
            EVP_PKEY_free(key);
            ::unlink(keyFile.c_str());
            return fail("cannot write the new key");
        }
        return std::unique_ptr<IdentityTokenIssuer>(new IdentityTokenIssuer(key));
    }
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    // The mode is taken from the open descriptor, so it is that of the file being read. Mode 0640
    // gives 040 under the mask and is refused; 0600 gives 0.
    if (::fstat(fd, &st) != 0 || (st.st_mode & 077) != 0) {
        ::close(fd);
        return fail("other users may read it; chmod 600 it");
    }
    // The stream takes over the descriptor, so fclose closes both.
    FILE* file = ::fdopen(fd, "r");
    EVP_PKEY* key = file ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr;
    if (file) std::fclose(file);
    if (!key || EVP_PKEY_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        return fail("holds no Ed25519 private key");
    }
    return std::unique_ptr<IdentityTokenIssuer>(new IdentityTokenIssuer(key));
}

std::string IdentityTokenIssuer::Issue(const std::string& subject, int64_t expiresAt) const {
    IdentityToken token{keyId_, subject, expiresAt, RandomHex(16)};
    std::string payload = token.EncodedPayload();
    unsigned char signature[64];
    size_t length = sizeof signature;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 hashes internally, so no digest is named and the whole payload is signed in one
    // call.
    bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, Key(key_)) == 1 &&
              EVP_DigestSign(ctx, signature, &length, reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) throw std::runtime_error("IdentityTokenIssuer::Issue: signing failed");
    return payload + "." + IdentityToken::Base64Url(std::string(reinterpret_cast<char*>(signature), length));
}

std::string IdentityTokenIssuer::PublicKeyPem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, Key(key_));
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    std::string out(data, size_t(n));
    BIO_free(bio);
    return out;
}
