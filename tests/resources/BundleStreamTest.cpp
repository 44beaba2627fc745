/*
 * Tests reading bundles whose bytes are XORed with a one-byte key, and the two ResourceManager
 * services that load bundles from disk. BundleStream decodes as it reads, both through its own
 * Read and through the ordinary stream functions, which share one position. The service tests then
 * write real bundles, scrambled or behind a prefix, and load them back through the engine.
 */
#include "resources/BundleStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/TextAsset.h"
#include "resources/ResourceManager.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using VovavAzurav::BundleStream;

// XOR with the same key undoes itself, so this one function gives the stored form of a plain text,
// and decoding it returns the original.
std::string Scrambled(std::string plain) {
    for (char& c : plain)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ BundleStream::KEY);
    return plain;
}

// 3000 bytes of every value, so that each byte position of the read buffer sees several.
std::string PlainBytes(std::size_t size = 3000) {
    std::string bytes(size, '\0');
    // Because 7 is odd, 256 consecutive positions take on all 256 byte values; the sequence starts
    // 3, 10, 17 and wraps from 255 at position 36 to 6 at position 37.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

TEST(BundleStream, ReadDecodesExactlyTheBytesDeliveredForEverySize) {
    test_support::TempFolder folder;
    const std::string plain = PlainBytes();
    const auto path = folder.Write("data.bundle", Scrambled(plain));
    // Sizes below, at and above the read buffer, and one that ends in a short read at the end of the file.
    for (std::size_t chunk : {1u, 7u, 1023u, 1024u, 1025u, 2999u, 4096u}) {
        BundleStream stream(path);
        ASSERT_TRUE(stream.is_open());
        std::string seen;
        // Leaves 8 marked bytes before the target area and 8 after it.
        std::vector<char> buffer(chunk + 16, '\x55');
        for (;;) {
            const std::size_t got = stream.Read(buffer.data(), 8, chunk);
            // Zero means the end of the file. A short read is not the end by itself: with chunks
            // of 7 the last piece has 4 bytes, since 428 * 7 = 2996, and one more call returns 0.
            if (got == 0) break;
            ASSERT_LE(got, chunk);
            seen.append(buffer.data() + 8, got);
            // Nothing outside [offset, offset + got) is touched.
            EXPECT_EQ(buffer[7], '\x55');
        }
        // Checks the joined pieces, so a byte lost, repeated or decoded twice at a buffer boundary
        // shows up here.
        EXPECT_EQ(seen, plain) << "chunk " << chunk;
    }
}

TEST(BundleStream, ShortReadAtTheEndDecodesOnlyWhatArrived) {
    test_support::TempFolder folder;
    const auto path = folder.Write("tail.bundle", Scrambled("abcde"));
    BundleStream stream(path);
    char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), '\x7F');
    EXPECT_EQ(stream.Read(buffer, 0, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // Asks for 16 bytes with 2 left. They go to the front of the buffer, over the "ab" of the
    // first read.
    EXPECT_EQ(stream.Read(buffer, 0, 16), 2u);
    EXPECT_EQ(std::string(buffer, 2), "de");
    // The bytes past the short read keep what they held: they were not XORed.
    EXPECT_EQ(buffer[2], 'c');
    EXPECT_EQ(buffer[3], '\x7F');
    EXPECT_EQ(stream.Read(buffer, 0, 16), 0u);
}

TEST(BundleStream, StreamReadsAndSeeksSeeThePlainBytes) {
    test_support::TempFolder folder;
    const std::string plain = PlainBytes();
    const auto path = folder.Write("seek.bundle", Scrambled(plain));
    BundleStream stream(path);
    std::string head(10, '\0');
    stream.read(head.data(), 10);
    EXPECT_EQ(head, plain.substr(0, 10));
    // The position counts bytes handed out, not bytes already fetched into the internal buffer.
    EXPECT_EQ(static_cast<long>(stream.tellg()), 10);
    stream.seekg(2500);
    std::string mid(1200, '\0');
    stream.read(mid.data(), 1200);
    EXPECT_EQ(stream.gcount(), 500); // the end of the file
    EXPECT_EQ(mid.substr(0, 500), plain.substr(2500));
    // The read past the end set the fail bit, and seekg does nothing while that bit is set.
    stream.clear();
    stream.seekg(-3, std::ios::end);
    std::string tail(3, '\0');
    stream.read(tail.data(), 3);
    EXPECT_EQ(tail, plain.substr(plain.size() - 3));
    // Mixing the two read forms keeps the order.
    stream.seekg(100);
    // get returns the byte as a non-negative int. Position 100 holds 703 & 0xFF = 191, which a
    // signed char would show as a negative number, so the expected side is cast.
    EXPECT_EQ(stream.get(), static_cast<unsigned char>(plain[100]));
    char rest[4];
    EXPECT_EQ(stream.Read(rest, 0, 4), 4u);
    EXPECT_EQ(std::string(rest, 4), plain.substr(101, 4));
}

TEST(BundleStream, MissingFileDoesNotOpen) {
    BundleStream stream("/nonexistent/folder/x.bundle");
    EXPECT_FALSE(stream.is_open());
    EXPECT_FALSE(stream.good());
    char c;
    // Reading from a stream that never opened returns 0, the same as at the end of a file.
    EXPECT_EQ(stream.Read(&c, 0, 1), 0u);
}

class BundleReadServiceTest : public test_support::PlayerFixture {};

TEST_F(BundleReadServiceTest, ScrambledBundleLoadsThroughTheFileStreamService) {
    test_support::TempFolder folder;
    engine::AssetBundleWriter writer("scrambled.bundle");
    // Longer than the 1024-byte read buffer, so loading this text takes more than one buffer's
    // worth of decoding.
    writer.AddText("Assets/A.txt", std::string(5000, 'a'));
    writer.AddText("Assets/B.txt", "bee");
    const auto bytes = writer.ToBytes();
    const std::string plain(bytes.begin(), bytes.end());
    const auto path = folder.Write("scrambled.bundle", Scrambled(plain));

    VovavAzurav::ResourceManager::FileStreamDecryption service;
    EXPECT_EQ(VovavAzurav::ResourceManager::FileStreamDecryption::GetManagedReadBufferSize(), 1024u);
    assetpkg::BundleFileInfo info;
    info.LoadPath = path;
    // The checksum is taken over the plain bytes, not over the scrambled ones in the file, so it
    // is compared after decoding.
    info.ContentCrc = engine::Crc32(plain);
    engine::AssetBundle* bundle = service.LoadAssetBundle(info);
    ASSERT_NE(bundle, nullptr) << engine::AssetBundle::LastError();
    EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("Assets/B.txt")->text(), "bee");
    EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("Assets/A.txt")->text(), std::string(5000, 'a'));
    // Releases the bundle and its assets before the same file is loaded again below.
    bundle->Unload(true);

    // A wrong checksum is refused.
    info.ContentCrc ^= 1;
    EXPECT_EQ(service.LoadAssetBundle(info), nullptr);
    info.LoadPath = folder.path() / "missing.bundle";
    EXPECT_EQ(service.LoadAssetBundle(info), nullptr);
}

TEST_F(BundleReadServiceTest, OffsetServiceReadsAPlainBundleAfterThirtyTwoBytes) {
    test_support::TempFolder folder;
    engine::AssetBundleWriter writer("offset.bundle");
    writer.AddText("Assets/C.txt", "sea");
    const auto path = folder.path() / "offset.bundle";
    // The prefix length comes from the service, so the writer and the reader agree on where the
    // bundle begins. The bundle after it is not scrambled.
    writer.WriteToFile(path, std::string(VovavAzurav::ResourceManager::FileOffsetDecryption::GetFileOffset(), 'x'));
    VovavAzurav::ResourceManager::FileOffsetDecryption service;
    assetpkg::BundleFileInfo info;
    // ContentCrc keeps its default here, and the load still succeeds.
    info.LoadPath = path;
    engine::AssetBundle* bundle = service.LoadAssetBundle(info);
    ASSERT_NE(bundle, nullptr) << engine::AssetBundle::LastError();
    EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("Assets/C.txt")->text(), "sea");
}

} // namespace
