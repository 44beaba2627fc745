/*
 * Computes SHA-256 digests and creates, stores and uses Ed25519 keys through OpenSSL, with hex
 * text as the outward form of digests, public keys and signatures. The string and file digests
 * both feed a Sha256 object, whose FinishHex leaves it ready for the next input. Signing and
 * deriving a public key go through ReadPrivateKey, which throws for an unsuitable key, while
 * VerifyEd25519 decodes its text arguments with FromHex and answers false when they are malformed.
 */
#include "packages/assetpkg/Crypto.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace assetpkg {

namespace {

constexpr std::size_t kFileChunk = 256 * 1024; // bytes hashed per read
constexpr char kHexDigits[] = "0123456789abcdef";

// Writes the high nibble first, so byte 0x3f becomes "3f" and the text is twice as long as the
// data.
std::string ToHex(const unsigned char* data, std::size_t size) {
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = kHexDigits[data[i] >> 4];
        out[2 * i + 1] = kHexDigits[data[i] & 0xF];
    }
    return out;
}

// Gives 0 to 15, or -1 for a character that is no hex digit; upper and lower case both count.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The exact length is checked first, which keeps the indexing below inside the text. With bytes =
// 2, "0aFf" gives 10 and 255, while "0aF" gives none.
std::optional<std::vector<unsigned char>> FromHex(std::string_view text, std::size_t bytes) {
    if (text.size() != bytes * 2) return std::nullopt;
    std::vector<unsigned char> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        const int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return out;
}

// Returns a view into the caller's text, not a copy, so that text must outlive the result.
std::string_view TrimSpace(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

// The BIO reads the PEM text in place and the parsed key does not depend on it, so it is freed
// before the checks. The id check is needed because PEM can also hold other kinds of key, such as
// RSA, that parse without error.
PkeyPtr ReadPrivateKey(std::string_view pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr) throw std::runtime_error("Ed25519: out of memory");
    PkeyPtr key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        throw std::runtime_error("Ed25519: the key is not an Ed25519 private key in PEM form");
    return key;
}

std::string RawPublicHex(EVP_PKEY* key) {
    unsigned char raw[kEd25519PublicKeyBytes];
    // Passes the buffer's capacity in and receives the number of bytes written, hence the second
    // comparison after the call.
    std::size_t length = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1 || length != sizeof raw)
        throw std::runtime_error("Ed25519: the public key cannot be read");
    return ToHex(raw, length);
}

} // namespace

struct Sha256::Impl {
    MdCtxPtr ctx{EVP_MD_CTX_new()};
    // Serves both the first start and the restart in FinishHex; initialising a used context again
    // resets it. The null test covers a failed EVP_MD_CTX_new.
    void Start() {
        if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256: the digest cannot be started");
    }
};

Sha256::Sha256() : m_impl(std::make_unique<Impl>()) { m_impl->Start(); }
// Defined here because the unique_ptr can delete Impl only where the type is complete; in the
// header it is just declared.
Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size) {
    // Skipping empty input leaves the digest unchanged and lets a null pointer with size 0 pass.
    if (size > 0) EVP_DigestUpdate(m_impl->ctx.get(), data, size);
}

std::string Sha256::FinishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_impl->ctx.get(), digest, &length);
    // A finalised context must be initialised again before it takes more data. The digest is
    // already in the local buffer, so the restart does not touch it.
    m_impl->Start();
    return ToHex(digest, length);
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 sha;
    sha.Update(bytes.data(), bytes.size());
    return sha.FinishHex();
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
    return Sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256 sha;
    std::vector<char> buffer(kFileChunk);
    // A short last read sets the fail state yet still delivers bytes, so gcount decides whether to
    // go on. A 600 KiB file is hashed as 256, 256 and 88 KiB, and the next read, with a count of
    // 0, ends the loop.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        sha.Update(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return sha.FinishHex();
}

std::string Crc32Hex(std::uint32_t crc) {
    // Eight digits and the terminating null. Zero padding keeps the width fixed: 0xabc becomes
    // "00000abc".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

Ed25519KeyPair GenerateEd25519KeyPair() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* raw = nullptr;
    const bool ok = ctx != nullptr && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &raw) == 1;
    // The context is needed only for generation and is freed on success and failure alike; a null
    // one is accepted.
    EVP_PKEY_CTX_free(ctx);
    if (!ok) throw std::runtime_error("Ed25519: key generation failed");
    PkeyPtr key(raw);
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr || PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        BIO_free(bio);
        throw std::runtime_error("Ed25519: the private key cannot be written");
    }
    // BIO_get_mem_data points into the BIO's own memory, so the text has to be copied into the
    // pair before BIO_free.
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    Ed25519KeyPair pair{std::string(data, static_cast<std::size_t>(length)), RawPublicHex(key.get())};
    BIO_free(bio);
    return pair;
}

void WritePrivateKeyFile(const std::filesystem::path& path, std::string_view privateKeyPem) {
    // Created owner-only from the start, so the secret is never readable by others, not even briefly.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) throw std::runtime_error("Cannot write the private key file " + path.string());
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    // One write may take only part of the text, so the loop continues from the bytes already
    // stored.
    std::size_t written = 0;
    while (written < privateKeyPem.size()) {
        const ssize_t n = ::write(fd, privateKeyPem.data() + written, privateKeyPem.size() - written);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("Cannot write the private key file " + path.string());
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string Ed25519PublicKeyHex(std::string_view privateKeyPem) {
    return RawPublicHex(ReadPrivateKey(privateKeyPem).get());
}

std::string SignEd25519(std::string_view privateKeyPem, std::string_view message) {
    PkeyPtr key = ReadPrivateKey(privateKeyPem);
    MdCtxPtr ctx(EVP_MD_CTX_new());
    unsigned char signature[kEd25519SignatureBytes];
    std::size_t length = sizeof signature;
    // The digest argument is null because Ed25519 does its own hashing, and the message goes in
    // whole because OpenSSL offers this key type only the one-shot call.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1 ||
        length != sizeof signature) {
        throw std::runtime_error("Ed25519: signing failed");
    }
    return ToHex(signature, length);
}

bool VerifyEd25519(std::string_view publicKeyHex, std::string_view message, std::string_view signatureText) {
    // FromHex demands exactly 64 digits for the key and 128 for the signature once surrounding
    // white space is cut.
    const auto publicKey = FromHex(TrimSpace(publicKeyHex), kEd25519PublicKeyBytes);
    const auto signature = FromHex(TrimSpace(signatureText), kEd25519SignatureBytes);
    if (!publicKey || !signature) return false;
    PkeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey->data(), publicKey->size()));
    if (!key) return false;
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means a valid signature; comparing with 1 keeps zero and negative error results from
    // counting as true.
    return EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

} // namespace assetpkg
