#pragma once
// Digests and signatures of the content formats, on OpenSSL's libcrypto.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace assetpkg {

inline constexpr std::size_t kEd25519PublicKeyBytes = 32;
inline constexpr std::size_t kEd25519SignatureBytes = 64;

// SHA-256 of bytes as 64 lowercase hex digits.
std::string Sha256Hex(std::string_view bytes);
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
// SHA-256 of a file's content; none when it cannot be read.
std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& path);

// A running SHA-256 (thread-confined: one thread at a time).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Update(const void* data, std::size_t size);
    // The digest of everything so far as hex; the object then starts over.
    std::string FinishHex();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// "%08x" of a CRC-32 (the manifest's and the built-in list's text form).
std::string Crc32Hex(std::uint32_t crc);

// A new key pair: the private key as PKCS#8 PEM text (keep it out of the repository), the public key as 64
// lowercase hex digits (the build setting CLIENT_MANIFEST_PUBLIC_KEY). Throws std::runtime_error on failure.
struct Ed25519KeyPair {
    std::string PrivateKeyPem;
    std::string PublicKeyHex;
};
Ed25519KeyPair GenerateEd25519KeyPair();
// Writes a private key file readable by its owner only; throws std::runtime_error naming the file.
void WritePrivateKeyFile(const std::filesystem::path& path, std::string_view privateKeyPem);
// The public key (hex) of a PEM private key; throws std::runtime_error when it is not an Ed25519 key.
std::string Ed25519PublicKeyHex(std::string_view privateKeyPem);
// The detached signature of `message` as 128 lowercase hex digits; throws std::runtime_error for a key
// that is not an Ed25519 private key.
std::string SignEd25519(std::string_view privateKeyPem, std::string_view message);
// True only when `signatureText` (128 hex digits, surrounding white space ignored) is a valid signature of
// exactly `message` by `publicKeyHex` (64 hex digits). Malformed keys or signatures are false.
bool VerifyEd25519(std::string_view publicKeyHex, std::string_view message, std::string_view signatureText);

} // namespace assetpkg
