/*
 * Builds small packages into a temporary folder and inspects the files that result. The sample
 * builder supplies the content, Build writes bundles, manifest, signature and version file, and
 * the tests compare these with the manifest it returns. InstallBuiltIn then takes such a result
 * and copies a selection of it into a read-only style folder. Naming by content, replacement of
 * existing files and refusal of bad input are checked through the same Build call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AssetPkgFixture.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundleFormat.h"

namespace {

using namespace assetpkg_test;

class PackageBuilderTest : public test_support::PlayerFixture {
protected:
    test_support::TempFolder temp;
};

TEST_F(PackageBuilderTest, WritesScrambledBundlesAPlainCodeBundleASignedManifestAndTheVersion) {
    const auto result = SampleBuilder("1.0").Build(temp.path() / "out");
    const auto& m = result.Manifest;
    EXPECT_EQ(ReadFile(temp.path() / "out" / "DefaultPackage.version"), "1.0\n");
    // The file must equal ManifestBytes exactly, since the signature covers the bytes and not the
    // parsed content.
    EXPECT_EQ(ReadFile(temp.path() / "out" / "DefaultPackage_1.0.json"), result.ManifestBytes);
    EXPECT_TRUE(assetpkg::VerifyEd25519(Keys().PublicKeyHex, result.ManifestBytes,
                                        ReadFile(temp.path() / "out" / "DefaultPackage_1.0.json.sig")));

    const std::string magic(engine::bundle_format::kMagic, 4);
    // Two kinds of checksum meet here: Size and Sha256 describe the file as stored, while Crc32
    // describes the bytes after decoding. For an Assets bundle these are different byte sequences;
    // for the other kinds they are the same.
    for (const auto& b : m.Bundles) {
        const std::string stored = ReadFile(temp.path() / "out" / b.FileName);
        EXPECT_EQ(stored.size(), b.Size);
        EXPECT_EQ(assetpkg::Sha256Hex(stored), b.Sha256);
        EXPECT_TRUE(assetpkg::NameCarriesDigest(b.FileName, b.Sha256)) << b.FileName;
        std::string plain = stored;
        if (b.Kind == assetpkg::BundleKind::Assets) {
            EXPECT_NE(stored.substr(0, 4), magic) << b.FileName << " must not lie plain";
            for (char& c : plain)
                c = static_cast<char>(c ^ assetpkg::build_config::kBundleXorKey);
        }
        // A Raw entry holds the file itself without the bundle format, so there is no magic to
        // expect.
        if (b.Kind != assetpkg::BundleKind::Raw) {
            EXPECT_EQ(plain.substr(0, 4), magic) << b.FileName;
        }
        EXPECT_EQ(assetpkg::Crc32Hex(engine::Crc32(plain)), b.Crc32) << b.FileName;
    }
    // The optional is dereferenced without a check, so this path has to stay in the sample
    // content.
    const auto* code = m.FindBundle(*m.BundleOfAssetPath("Assets/Art/_Lua/Init.lua"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->Kind, assetpkg::BundleKind::Code);
    EXPECT_EQ(m.FindBundle(*m.BundleOfAssetPath("Assets/UI/Panel.prefab"))->Dependencies.size(), 1u);
}

TEST_F(PackageBuilderTest, SameContentGivesSameNamesAndChangedContentNewOnes) {
    const auto a = SampleBuilder("1.0").Build(temp.path() / "a");
    // Only the version differs from the first build, which shows that the version does not enter
    // the bundle names.
    const auto b = SampleBuilder("2.0").Build(temp.path() / "b");
    const auto c = SampleBuilder("3.0", "changed").Build(temp.path() / "c");
    // The salt changes every bundle but the scene one.
    for (std::size_t i = 0; i < a.Manifest.Bundles.size(); ++i) {
        const auto& name = a.Manifest.Bundles[i].FileName;
        EXPECT_EQ(name, b.Manifest.Bundles[i].FileName);
        // Compares two booleans, so it checks both directions: a name stays the same exactly when
        // it starts with "scenes_". A call to rfind with position 0 can match only at the start.
        EXPECT_EQ(name == c.Manifest.Bundles[i].FileName, name.rfind("scenes_", 0) == 0) << name;
    }
}

TEST_F(PackageBuilderTest, PackingAgainReplacesFilesWholeUnderAReaderThatHasThemOpen) {
    // The content server may be sending the manifest while the same version is packed again.
    const auto first = SampleBuilder("1.0").Build(temp.path() / "out");
    const auto manifest = temp.path() / "out" / "DefaultPackage_1.0.json";
    // Has to be opened before the second Build and read after it; otherwise the test would not see
    // what happens to a reader in the middle of a file.
    std::ifstream reading(manifest, std::ios::binary);
    ASSERT_TRUE(reading.is_open());
    const auto second = SampleBuilder("1.0", "changed").Build(temp.path() / "out");
    // If both builds gave the same bytes, the checks below could not tell the old file from the
    // new one.
    ASSERT_NE(second.ManifestBytes, first.ManifestBytes);
    std::ostringstream seen;
    seen << reading.rdbuf();
    EXPECT_EQ(seen.str(), first.ManifestBytes) << "the open copy is the old file, whole";
    EXPECT_EQ(ReadFile(manifest), second.ManifestBytes);
    for (const auto& entry : std::filesystem::directory_iterator(temp.path() / "out"))
        EXPECT_NE(entry.path().extension(), ".writing") << "staging file left: " << entry.path();
}

TEST_F(PackageBuilderTest, RefusesBadInputBeforeWritingAnything) {
    using assetpkg::BuildAsset;
    using assetpkg::BuildBundle;
    // Package name and version are refused by the constructor already, before there is a builder
    // to call.
    EXPECT_THROW(assetpkg::PackageBuilder("Default/Package", "1"), std::invalid_argument);
    EXPECT_THROW(assetpkg::PackageBuilder("P", "../1"), std::invalid_argument);
    struct Case {
        const char* what;
        std::vector<BuildBundle> bundles;
    };
    const Case cases[] = {
        {"unknown dependency", {BuildBundle{"a", assetpkg::BundleKind::Assets, {BuildAsset::Text("p", "x")}, {"b"}}}},
        {"stem with separator", {BuildBundle{"a/b", assetpkg::BundleKind::Assets, {BuildAsset::Text("p", "x")}, {}}}},
        {"duplicate path",
         {BuildBundle{
             "a", assetpkg::BundleKind::Assets, {BuildAsset::Text("p", "x"), BuildAsset::Text("p", "y")}, {}}}},
        {"raw with two files",
         {BuildBundle{"r", assetpkg::BundleKind::Raw, {BuildAsset::Text("p", "x"), BuildAsset::Text("q", "y")}, {}}}},
    };
    for (const auto& c : cases) {
        assetpkg::PackageBuilder builder("P", "1");
        // Adding stays outside the expected throw: a bundle may name a dependency that is added
        // later, so the whole set is judged in Build.
        for (const auto& b : c.bundles)
            builder.AddBundle(b);
        EXPECT_THROW(builder.Build(temp.path() / "bad"), std::invalid_argument) << c.what;
    }
    // Not even the output folder exists, so the checks ran ahead of the first write.
    EXPECT_FALSE(fs::exists(temp.path() / "bad"));
}

TEST_F(PackageBuilderTest, InstallsChosenFilesAsBuiltInAndListsThem) {
    const auto result = SampleBuilder("1.0").Build(temp.path() / "out");
    const std::string common = result.Manifest.Bundles[0].FileName;
    // The list selects bundles only; the manifest's signature is installed although it is not
    // named.
    const auto elements =
        assetpkg::PackageBuilder::InstallBuiltIn(result, temp.path() / "streaming", std::vector<std::string>{common});
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].PackageName, kPackage);
    EXPECT_EQ(elements[0].FileCRC32, result.Manifest.Bundles[0].Crc32);
    const fs::path folder = temp.path() / "streaming" / "Bundles" / kPackage;
    EXPECT_TRUE(fs::exists(folder / common));
    EXPECT_FALSE(fs::exists(folder / result.Manifest.Bundles[1].FileName));
    EXPECT_TRUE(fs::exists(folder / "DefaultPackage_1.0.json.sig"));

    assetpkg::BuildinFileManifest list{elements};
    const auto back = assetpkg::BuildinFileManifest::Parse(list.Serialize());
    ASSERT_EQ(back.BuildinFiles.size(), 1u);
    EXPECT_EQ(back.BuildinFiles[0].FileName, common);
    // A number where text belongs has to surface as std::runtime_error too, not as the JSON
    // library's own type error.
    EXPECT_THROW(assetpkg::BuildinFileManifest::Parse(R"({"BuildinFiles":[{"PackageName":1}]})"), std::runtime_error);
}

} // namespace
