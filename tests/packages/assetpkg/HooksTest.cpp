/*
 * Exercises the XOR scrambling of bundle files from the byte routine up to a loaded asset, and the
 * joining of remote URLs. XOR with one key undoes itself, so Scrambled can use the routine under
 * test to make the files that the stream and the service must turn back into plain bytes. The
 * checks build on each other: in-place bytes first, then reads and seeks through a stream, then a
 * whole bundle with its checksum.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/TextAsset.h"
#include "packages/assetpkg/Hooks.h"
#include "packages/assetpkg/detail/XorFileStream.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::uint8_t kKey = 0xA7;

// Works on its own by-value copy, so the caller keeps the plain text to compare with.
std::string Scrambled(std::string plain) {
    assetpkg::XorBytesInPlace(plain.data(), plain.size(), kKey);
    return plain;
}

TEST(XorBytes, EveryByteIsXoredWhateverTheLengthAndAlignment) {
    std::string bytes(200, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    for (std::size_t start : {0u, 1u, 3u}) {
        // The lengths lie on both sides of 64. The furthest range ends at 3 + 131 = 134 of 200
        // bytes, which leaves untouched bytes behind it to reveal an overrun.
        for (std::size_t length : {0u, 1u, 63u, 64u, 65u, 131u}) {
            std::string copy = bytes;
            assetpkg::XorBytesInPlace(copy.data() + start, length, kKey);
            for (std::size_t i = 0; i < copy.size(); ++i) {
                const bool inside = i >= start && i < start + length;
                ASSERT_EQ(static_cast<unsigned char>(copy[i]),
                          static_cast<unsigned char>(bytes[i]) ^ (inside ? kKey : 0))
                    << start << "+" << length << " at " << i;
            }
        }
    }
}

class XorStreamTest : public test_support::PlayerFixture {
protected:
    test_support::TempFolder temp;
};

TEST_F(XorStreamTest, ReadsOfEverySizeAndSeeksDeliverThePlainBytes) {
    std::string plain(200000, '\0');
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(i * 31 + 7);
    const auto path = temp.Write("data.bin", Scrambled(plain));

    // Read sizes straddle the stream's buffer, including reads that end short at the end of the file.
    for (std::size_t chunk : {1u, 7u, 1023u, 1024u, 65535u, 65536u, 65537u, 100000u, 300000u}) {
        auto stream = assetpkg::XorBundleReadService::OpenStream(path, kKey);
        ASSERT_TRUE(stream);
        std::string got;
        std::string buffer(chunk, '\0');
        // A short last read sets failbit yet still delivers bytes, so gcount keeps the loop going
        // for them. With a chunk of 300000 the first read already fails and hands over all 200000
        // bytes.
        while (stream->read(buffer.data(), static_cast<std::streamsize>(chunk)) || stream->gcount() > 0)
            got.append(buffer.data(), static_cast<std::size_t>(stream->gcount()));
        EXPECT_EQ(got, plain) << "chunk " << chunk;
    }
    auto stream = assetpkg::XorBundleReadService::OpenStream(path, kKey);
    stream->seekg(199990);
    char tail[32];
    stream->read(tail, sizeof tail);
    EXPECT_EQ(stream->gcount(), 10);
    EXPECT_EQ(std::string(tail, 10), plain.substr(199990));
    // The short read left failbit set, and seekg does nothing on a failed stream until it is
    // cleared.
    stream->clear();
    stream->seekg(0, std::ios::end);
    EXPECT_EQ(static_cast<std::streamoff>(stream->tellg()), 200000);
    // 200000 - 199000 = 1000; the one-byte read then moves to 1001, so the later step back by one
    // reaches the same byte.
    stream->seekg(-199000, std::ios::cur);
    char one = 0;
    stream->read(&one, 1);
    EXPECT_EQ(one, plain[1000]);
    stream->seekg(-1, std::ios::cur); // inside the decoded buffer
    stream->read(&one, 1);
    EXPECT_EQ(one, plain[1000]);
    EXPECT_EQ(assetpkg::XorBundleReadService::OpenStream(temp.path() / "missing", kKey), nullptr);
}

TEST_F(XorStreamTest, ServiceLoadsAScrambledBundleWithItsPlainCrc) {
    engine::AssetBundleWriter writer("sample");
    writer.AddText("Assets/a.txt", std::string(3000, 'x'));
    const auto plain = writer.ToBytes();
    const auto path = temp.Write("sample.bundle", Scrambled(std::string(plain.begin(), plain.end())));

    assetpkg::XorBundleReadService service(kKey);
    // The CRC is that of the plain bytes although the file is scrambled, so it can match only
    // after decoding.
    assetpkg::BundleFileInfo info{"P", "sample.bundle", path, engine::Crc32(plain), assetpkg::BundleKind::Assets};
    engine::AssetBundle* bundle = service.LoadAssetBundle(info);
    ASSERT_NE(bundle, nullptr);
    auto* text = bundle->LoadAsset<engine::TextAsset>("Assets/a.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), std::string(3000, 'x'));
    bundle->Unload(true);

    // A wrong key (or a damaged file) is caught by the checksum, not handed out.
    assetpkg::XorBundleReadService wrong(kKey ^ 1);
    EXPECT_EQ(wrong.LoadAssetBundle(info), nullptr);
}

TEST(RootRemoteServices, JoinsRootsAndLeavesUnsetHostsEmpty) {
    assetpkg::RootRemoteServices remote("http://a/root/", "");
    EXPECT_EQ(remote.GetRemoteMainURL("x.bundle"), "http://a/root/x.bundle");
    EXPECT_EQ(remote.GetRemoteFallbackURL("x.bundle"), "");
}

} // namespace
