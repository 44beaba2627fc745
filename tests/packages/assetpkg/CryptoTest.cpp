/*
 * Checks the hashing, signing and key-file helpers against one fixed digest and freshly generated
 * Ed25519 keys. A key pair is generated, its private half signs a message, and its public half
 * must accept that message and refuse changed ones. Hashes, public keys and signatures travel as
 * hex text, the private key as PEM text. The tests share no state.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "packages/assetpkg/Crypto.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(Crypto, Sha256MatchesTheStandardVectorInOneGoAndInPieces) {
    const std::string expected = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(assetpkg::Sha256Hex(std::string_view("abc")), expected);
    assetpkg::Sha256 running;
    // Splitting "abc" into "a" and "bc" must leave no trace in the digest, so the running state
    // carries over between calls.
    running.Update("a", 1);
    running.Update("bc", 2);
    EXPECT_EQ(running.FinishHex(), expected);
    // The number is padded to eight lower-case digits.
    EXPECT_EQ(assetpkg::Crc32Hex(0x1a2b), "00001a2b");
}

TEST(Crypto, Ed25519SignatureHoldsOnlyForTheExactBytesAndKey) {
    const auto keys = assetpkg::GenerateEd25519KeyPair();
    const auto other = assetpkg::GenerateEd25519KeyPair();
    // Two hex digits per byte: a 32-byte key gives 64, and the 64-byte signature below gives 128.
    EXPECT_EQ(keys.PublicKeyHex.size(), 64u);
    EXPECT_EQ(assetpkg::Ed25519PublicKeyHex(keys.PrivateKeyPem), keys.PublicKeyHex);

    const std::string message = R"({"format":1})";
    const std::string sig = assetpkg::SignEd25519(keys.PrivateKeyPem, message);
    EXPECT_EQ(sig.size(), 128u);
    // A trailing newline, as in a signature read from a text file, is tolerated.
    EXPECT_TRUE(assetpkg::VerifyEd25519(keys.PublicKeyHex, message, sig + "\n"));

    std::string flippedMessage = message;
    // Turns the 'o' of "format" into 'n'; the length stays the same.
    flippedMessage[3] ^= 1;
    std::string flippedSig = sig;
    // The replacement is still a hex digit, so the refusal comes from the signature check and not
    // from parsing.
    flippedSig[10] = flippedSig[10] == '0' ? '1' : '0';
    EXPECT_FALSE(assetpkg::VerifyEd25519(keys.PublicKeyHex, flippedMessage, sig));
    EXPECT_FALSE(assetpkg::VerifyEd25519(keys.PublicKeyHex, message, flippedSig));
    EXPECT_FALSE(assetpkg::VerifyEd25519(other.PublicKeyHex, message, sig));
    // Malformed inputs are a plain "no", never a crash or a pass.
    EXPECT_FALSE(assetpkg::VerifyEd25519("", message, sig));
    EXPECT_FALSE(assetpkg::VerifyEd25519(keys.PublicKeyHex, message, ""));
    // 126 digits still decode to 63 whole bytes, so it is the length that must be refused.
    EXPECT_FALSE(assetpkg::VerifyEd25519(keys.PublicKeyHex, message, sig.substr(0, 126)));
    EXPECT_FALSE(assetpkg::VerifyEd25519(std::string(64, 'x'), message, sig));
    EXPECT_THROW(assetpkg::SignEd25519("not a key", message), std::runtime_error);
}

TEST(Crypto, PrivateKeyFileIsReadableByItsOwnerOnly) {
    test_support::TempFolder temp;
    const auto keys = assetpkg::GenerateEd25519KeyPair();
    const auto path = temp.path() / "signing.pem";
    assetpkg::WritePrivateKeyFile(path, keys.PrivateKeyPem);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(temp.Read("signing.pem"), keys.PrivateKeyPem);
}

} // namespace
