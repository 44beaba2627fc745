// The content packer on a small fixture (two scripts, a text asset, a template, a raw file), its output read
// back with the package's own reader: a signed manifest, the plain code bundle first, scrambled asset
// bundles, content-addressed names, the built-in files, and the errors for bad input.

#include "tools/content_packer/lib/ContentPacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/TextAsset.h"
#include "packages/assetpkg/BuildConfig.h"
#include "packages/assetpkg/Crypto.h"
#include "packages/assetpkg/Manifest.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/content_packer/lib/PackerCommand.h"

namespace content_packer {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInitSource = "local Http = require('net.Http')\nfunction Start() Http.Login() end\n";
constexpr const char* kHttpSource = "local M = {}\nfunction M.Login() return true end\nreturn M\n";
constexpr const char* kTemplate = R"({"object": {"name": "Panel", "components": []}})";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class ContentPackerTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        work.Write("scripts/Init.lua", kInitSource);
        work.Write("scripts/net/Http.lua", kHttpSource);
        work.Write("scripts/proto/demo.proto", "syntax = \"proto3\";"); // not a script: left out
        work.Write("assets/Text/Hello.txt", "hello, world");
        work.Write("assets/UI/Panel.prefab.json", kTemplate);
        work.Write("assets/RawFiles/config/table.bin", std::string("\x00\x01\x02", 3));
        work.Write("assets/.gitkeep", "");
        publicKey = GenerateKeyFiles(work.path() / "keys" / "signing.pem", work.path() / "keys" / "signing.pub", false);
        options.ScriptFolders = {work.path() / "scripts"};
        options.AssetsFolder = work.path() / "assets";
        options.OutputRoot = work.path() / "out";
        options.Version = "1.0.0";
        options.KeyFile = work.path() / "keys" / "signing.pem";
    }

    PackResult PackQuietly(const PackOptions& o) {
        progress.str("");
        return Pack(o, progress);
    }
    fs::path HotUpdate() const { return options.OutputRoot / "mirel" / "Android"; }

    test_support::TempFolder work;
    std::string publicKey;
    PackOptions options;
    std::ostringstream progress;
};

TEST_F(ContentPackerTest, WritesASignedPackageThatThePackageReaderAccepts) {
    const PackResult result = PackQuietly(options);
    EXPECT_EQ(result.HotUpdateRoot, HotUpdate());
    EXPECT_EQ(result.PublicKeyHex, publicKey);

    EXPECT_EQ(assetpkg::ParseVersionFile(ReadAll(HotUpdate() / "DefaultPackage.version")), "1.0.0");
    const std::string manifestBytes = ReadAll(HotUpdate() / "DefaultPackage_1.0.0.json");
    const std::string signature = ReadAll(HotUpdate() / "DefaultPackage_1.0.0.json.sig");
    EXPECT_TRUE(assetpkg::VerifyEd25519(publicKey, manifestBytes, signature));
    const assetpkg::PackageManifest manifest = assetpkg::PackageManifest::Parse(manifestBytes);
    EXPECT_EQ(manifest.PackageName, "DefaultPackage");
    EXPECT_EQ(manifest.PackageVersion, "1.0.0");

    // Every stored file is what the manifest says, byte for byte.
    for (const auto& b : manifest.Bundles) {
        const std::string stored = ReadAll(HotUpdate() / b.FileName);
        EXPECT_EQ(stored.size(), b.Size) << b.FileName;
        EXPECT_EQ(assetpkg::Sha256Hex(stored), b.Sha256) << b.FileName;
    }

    // The client's look-up: the first path with "/_Lua/" names the code bundle, which loads as it lies.
    const std::vector<std::string> paths = manifest.AssetPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_NE(paths.front().find("/_Lua/"), std::string::npos);
    const assetpkg::BundleRecord* code = manifest.FindBundle(*manifest.BundleOfAssetPath(paths.front()));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->Kind, assetpkg::BundleKind::Code);
    auto* codeBundle =
        engine::AssetBundle::LoadFromMemory(Bytes(ReadAll(HotUpdate() / code->FileName)), code->Crc32Value());
    ASSERT_NE(codeBundle, nullptr) << engine::AssetBundle::LastError();
    auto* init = codeBundle->LoadAsset<engine::TextAsset>("Assets/Art/_Lua/Init.lua");
    auto* http = codeBundle->LoadAsset<engine::TextAsset>("Assets/Art/_Lua/net/Http.lua");
    ASSERT_NE(init, nullptr);
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(init->text(), kInitSource);
    EXPECT_EQ(http->text(), kHttpSource);
    EXPECT_EQ(manifest.FindAssetByPath("Assets/Art/_Lua/proto/demo.proto"), nullptr);

    // The text asset: addressed by its name, in a scrambled bundle that loads once unscrambled.
    const assetpkg::AssetRecord* hello = manifest.FindAsset("Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->Path, "Assets/Text/Hello.txt");
    EXPECT_EQ(hello->Type, engine::AssetBundle::kTextAssetType);
    const assetpkg::BundleRecord* text = manifest.FindBundle(hello->Bundle);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Kind, assetpkg::BundleKind::Assets);
    EXPECT_EQ(text->FileName.rfind("assets_Text_", 0), 0u) << text->FileName;
    std::string stored = ReadAll(HotUpdate() / text->FileName);
    EXPECT_EQ(engine::AssetBundle::LoadFromMemory(Bytes(stored)), nullptr) << "stored plain";
    for (char& c : stored)
        c = static_cast<char>(c ^ assetpkg::build_config::kBundleXorKey);
    auto* textBundle = engine::AssetBundle::LoadFromMemory(Bytes(stored), text->Crc32Value());
    ASSERT_NE(textBundle, nullptr) << engine::AssetBundle::LastError();
    ASSERT_NE(textBundle->LoadAsset<engine::TextAsset>("Assets/Text/Hello.txt"), nullptr);
    EXPECT_EQ(textBundle->LoadAsset<engine::TextAsset>("Assets/Text/Hello.txt")->text(), "hello, world");

    const assetpkg::AssetRecord* panel = manifest.FindAsset("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Type, engine::AssetBundle::kTemplateType);
    const assetpkg::AssetRecord* table = manifest.FindAsset("table");
    ASSERT_NE(table, nullptr);
    const assetpkg::BundleRecord* raw = manifest.FindBundle(table->Bundle);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->Kind, assetpkg::BundleKind::Raw);
    EXPECT_EQ(ReadAll(HotUpdate() / raw->FileName), std::string("\x00\x01\x02", 3)) << "raw files lie plain";
    EXPECT_TRUE(raw->FileName.ends_with(".bin"));
    EXPECT_EQ(manifest.FindAsset("gitkeep"), nullptr);
    EXPECT_EQ(manifest.FindAssetByPath("Assets/.gitkeep"), nullptr);

    for (const char* line :
         {"scripts: 2 file(s) checked", "bundle assets_UI: 1 asset(s)", "signed by", "done: 4 bundle"})
        EXPECT_NE(progress.str().find(line), std::string::npos) << line << "\n" << progress.str();
}

TEST_F(ContentPackerTest, AChangedAssetChangesOnlyItsOwnBundleName) {
    const PackResult first = PackQuietly(options);
    const PackResult again = PackQuietly(options);
    work.Write("assets/Text/Hello.txt", "hello, again");
    options.Version = "1.0.1";
    const PackResult changed = PackQuietly(options);

    const auto names = [](const PackResult& r) {
        std::map<std::string, std::string> byStem; // stem -> file name
        for (const auto& b : r.Build.Manifest.Bundles)
            byStem[b.FileName.substr(0, b.FileName.rfind('_'))] = b.FileName;
        return byStem;
    };
    EXPECT_EQ(names(first), names(again)) << "the same content packs to the same names";
    const auto before = names(first), after = names(changed);
    EXPECT_EQ(before.at("code"), after.at("code"));
    EXPECT_EQ(before.at("assets_UI"), after.at("assets_UI"));
    EXPECT_NE(before.at("assets_Text"), after.at("assets_Text"));
    EXPECT_EQ(assetpkg::ParseVersionFile(ReadAll(HotUpdate() / "DefaultPackage.version")), "1.0.1");
    EXPECT_TRUE(fs::exists(HotUpdate() / "DefaultPackage_1.0.0.json")) << "older versions stay beside it";
}

TEST_F(ContentPackerTest, ShipsChosenBundlesAndMergesTheBuiltInList) {
    const fs::path data = work.path() / "data";
    work.Write("data/Resources/BuildinFileManifest.json",
               R"({"BuildinFiles":[{"PackageName":"Other","FileName":"o.bundle","FileCRC32":"00000001"},)"
               R"({"PackageName":"DefaultPackage","FileName":"stale.bundle","FileCRC32":"00000002"}]})");
    work.Write("data/StreamingAssets/Bundles/DefaultPackage/stale.bundle", "old");
    options.BuiltinDataFolder = data;
    const PackResult result = PackQuietly(options);

    const fs::path shipped = data / "StreamingAssets" / "Bundles" / "DefaultPackage";
    EXPECT_FALSE(fs::exists(shipped / "stale.bundle"));
    for (const char* name : {"DefaultPackage.version", "DefaultPackage_1.0.0.json", "DefaultPackage_1.0.0.json.sig"})
        EXPECT_TRUE(fs::exists(shipped / name)) << name;
    const auto list = assetpkg::BuildinFileManifest::Parse(ReadAll(data / "Resources" / "BuildinFileManifest.json"));
    ASSERT_EQ(list.BuildinFiles.size(), 1 + result.Build.Manifest.Bundles.size() - 1);
    EXPECT_EQ(list.BuildinFiles[0].PackageName, "Other") << "another package's files are kept";
    for (const auto& b : result.Build.Manifest.Bundles) {
        const bool listed = std::any_of(list.BuildinFiles.begin(), list.BuildinFiles.end(), [&](const auto& e) {
            return e.PackageName == "DefaultPackage" && e.FileName == b.FileName && e.FileCRC32 == b.Crc32;
        });
        // The client fetches the code bundle from the hot-update root in any case.
        EXPECT_EQ(listed, b.Kind != assetpkg::BundleKind::Code) << b.FileName;
        EXPECT_EQ(fs::exists(shipped / b.FileName), listed) << b.FileName;
        if (listed) {
            EXPECT_EQ(ReadAll(shipped / b.FileName), ReadAll(HotUpdate() / b.FileName)) << "shipped as stored";
        }
    }

    options.BuiltinBundles = std::vector<std::string>{"assets_UI"};
    const PackResult one = PackQuietly(options);
    ASSERT_EQ(one.Builtin.size(), 1u);
    EXPECT_EQ(one.Builtin[0].FileName.rfind("assets_UI_", 0), 0u);

    options.BuiltinBundles = std::vector<std::string>{"assets_Nope"};
    try {
        PackQuietly(options);
        ADD_FAILURE() << "an unknown bundle was shipped";
    } catch (const PackError& e) {
        EXPECT_NE(std::string(e.what()).find("assets_Nope"), std::string::npos) << e.what();
    }
}

TEST_F(ContentPackerTest, ClashingAddressesAreLeftOffWithAWarning) {
    work.Write("assets/UI/Hello.txt", "another hello");
    const PackResult result = PackQuietly(options);
    EXPECT_EQ(result.Build.Manifest.FindAsset("Hello"), nullptr);
    EXPECT_NE(result.Build.Manifest.FindAssetByPath("Assets/UI/Hello.txt"), nullptr);
    EXPECT_NE(result.Build.Manifest.FindAssetByPath("Assets/Text/Hello.txt"), nullptr);
    EXPECT_NE(progress.str().find("warning: address 'Hello'"), std::string::npos) << progress.str();
}

TEST_F(ContentPackerTest, RefusesBadInputNamingIt) {
    struct Case {
        const char* name;
        std::function<void(PackOptions&)> setUp;
        std::string part; // of the message
    };
    const std::vector<Case> cases = {
        {"missing scripts folder", [&](PackOptions& o) { o.ScriptFolders = {work.path() / "nope"}; }, "nope"},
        {"no entry script",
         [&](PackOptions& o) {
             work.Write("other/Main.lua", "return 1");
             o.ScriptFolders = {work.path() / "other"};
         },
         "no Init.lua"},
        {"syntax error", [&](PackOptions& o) { work.Write("scripts/net/Broken.lua", "local x = \nfunction end"); },
         "Broken.lua:2:"},
        {"a module in two folders",
         [&](PackOptions& o) {
             work.Write("more/net/Http.lua", "return {}");
             o.ScriptFolders.push_back(work.path() / "more");
         },
         "net/Http.lua"},
        {"an asset path with /_Lua/", [&](PackOptions& o) { work.Write("assets/Art/_Lua/Sneaky.lua", "return 1"); },
         "Sneaky.lua"},
        {"a template that is not JSON", [&](PackOptions& o) { work.Write("assets/UI/Bad.prefab.json", "{nope"); },
         "Bad.prefab.json"},
        {"a template the engine cannot build",
         [&](PackOptions& o) { work.Write("assets/UI/Bad.prefab.json", R"({"name": "no object"})"); },
         "exactly one object"},
        {"an asset folder that is not a plain name", [&](PackOptions& o) { work.Write("assets/My Folder/a.txt", "x"); },
         "My Folder"},
        {"a bad version", [&](PackOptions& o) { o.Version = "1.0/../x"; }, "1.0/../x"},
        {"a bad package", [&](PackOptions& o) { o.Package = "a b"; }, "a b"},
        {"no key file", [&](PackOptions& o) { o.KeyFile = work.path() / "missing.pem"; }, "missing.pem"},
        {"a key that is not a key",
         [&](PackOptions& o) { o.KeyFile = work.Write("keys/junk.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n"); },
         "junk.pem"},
        {"the key under the output root",
         [&](PackOptions& o) {
             fs::create_directories(o.OutputRoot);
             fs::copy_file(o.KeyFile, o.OutputRoot / "signing.pem");
             o.KeyFile = o.OutputRoot / "signing.pem";
         },
         "served to everybody"},
        {"the output root under the assets", [&](PackOptions& o) { o.OutputRoot = work.path() / "assets" / "out"; },
         "lies under the --assets folder"},
    };
    for (const Case& c : cases) {
        // Each case starts from the fixture's files again.
        fs::remove_all(work.path() / "out");
        fs::remove_all(work.path() / "assets" / "Art");
        fs::remove_all(work.path() / "assets" / "My Folder");
        fs::remove(work.path() / "assets" / "UI" / "Bad.prefab.json");
        fs::remove(work.path() / "scripts" / "net" / "Broken.lua");
        PackOptions o = options;
        c.setUp(o);
        try {
            PackQuietly(o);
            ADD_FAILURE() << c.name << ": packed";
        } catch (const PackError& e) {
            EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_FALSE(fs::exists(o.OutputRoot / "mirel" / "Android" / "DefaultPackage.version")) << c.name;
    }
}

} // namespace
} // namespace content_packer

namespace content_packer {
namespace {

constexpr const char* kAtlas = R"({"texture": "icons", "sprites": [{"name": "icon", "rect": [0, 0, 16, 16]}]})";

// An asset list beside the folder conventions: typed entries that a file name cannot tell.
class AssetListTest : public ContentPackerTest {
protected:
    void SetUp() override {
        ContentPackerTest::SetUp();
        work.Write("list/art/icons.spriteatlas.json", kAtlas);
        work.Write("list/art/Panel.prefab.json", kTemplate);
        work.Write("list/art/bad.spriteatlas.json",
                   R"({"texture": "icons", "sprites": [{"name": "icon", "rect": [0, 0, 1, 1]},
                                                       {"name": "icon", "rect": [1, 0, 1, 1]}]})");
        WriteList(R"({"package": "DefaultPackage", "bundles": [{"stem": "art", "assets": [
            {"path": "Assets/Art/icons.spriteatlas", "type": "engine.SpriteAtlas", "file": "art/icons.spriteatlas.json",
             "tags": ["PRELOAD"]},
            {"path": "Assets/Art/ListPanel.prefab", "type": "engine.GameObject", "file": "art/Panel.prefab.json",
             "address": "list_panel"}]}]})");
        options.AssetLists = {work.path() / "list" / "content.json"};
    }
    void WriteList(const std::string& json) { work.Write("list/content.json", json); }
};

TEST_F(AssetListTest, PacksTypedEntriesWithTheirAddressesAndTags) {
    const PackResult result = PackQuietly(options);
    const assetpkg::PackageManifest& manifest = result.Build.Manifest;
    const assetpkg::AssetRecord* atlas = manifest.FindAssetByPath("Assets/Art/icons.spriteatlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->Type, "engine.SpriteAtlas");
    EXPECT_EQ(atlas->Address, "icons") << "the file-name rule applied to the path";
    EXPECT_EQ(atlas->Tags, std::vector<std::string>{"PRELOAD"});
    const assetpkg::AssetRecord* panel = manifest.FindAsset("list_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Bundle, atlas->Bundle);
    EXPECT_NE(manifest.FindAssetByPath("Assets/UI/Panel.prefab.json"), nullptr) << "the --assets folder still packs";

    // The stored bundle loads the atlas as an atlas.
    const assetpkg::BundleRecord* bundle = manifest.FindBundle(atlas->Bundle);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->FileName.rfind("art_", 0), 0u) << bundle->FileName;
    std::string stored = ReadAll(HotUpdate() / bundle->FileName);
    for (char& c : stored)
        c = static_cast<char>(c ^ assetpkg::build_config::kBundleXorKey);
    auto* loaded = engine::AssetBundle::LoadFromMemory(Bytes(stored), bundle->Crc32Value());
    ASSERT_NE(loaded, nullptr) << engine::AssetBundle::LastError();
    EXPECT_EQ(loaded->GetAssetType("Assets/Art/icons.spriteatlas"), "engine.SpriteAtlas");
    EXPECT_NE(progress.str().find("bundle art: 2 asset(s) from content.json"), std::string::npos) << progress.str();
}

TEST_F(AssetListTest, RefusesBadListsNamingTheEntry) {
    const std::string good = R"({"path": "Assets/Art/a.spriteatlas", "type": "engine.SpriteAtlas", "file": "art/icons.spriteatlas.json"})";
    const auto bundleOf = [](const std::string& asset) {
        return R"({"bundles": [{"stem": "art", "assets": [)" + asset + "]}]}";
    };
    struct Case {
        const char* name;
        std::string list;
        std::string part; // of the message
    };
    const std::vector<Case> cases = {
        {"not JSON", "{nope", "is not a JSON object"},
        {"no bundles", R"({"package": "DefaultPackage"})", "no \"bundles\""},
        {"another package", R"({"package": "Other", "bundles": []})", "'Other'"},
        {"a stem that is not plain", R"({"bundles": [{"stem": "a b", "assets": [)" + good + "]}]}", "'a b'"},
        {"no type", bundleOf(R"({"path": "Assets/Art/a.x", "file": "art/icons.spriteatlas.json"})"), "\"type\""},
        {"an unknown type",
         bundleOf(R"({"path": "Assets/Art/a.x", "type": "engine.Nope", "file": "art/icons.spriteatlas.json"})"),
         "engine.Nope"},
        {"a payload its loader refuses",
         bundleOf(R"({"path": "Assets/Art/b.spriteatlas", "type": "engine.SpriteAtlas", "file": "art/bad.spriteatlas.json"})"),
         "'icon' is used twice"},
        {"a payload file outside the list's folder",
         bundleOf(R"({"path": "Assets/Art/a.x", "type": "engine.TextAsset", "file": "../keys/signing.pem"})"),
         "outside the list's folder"},
        {"a missing payload file",
         bundleOf(R"({"path": "Assets/Art/a.x", "type": "engine.TextAsset", "file": "art/none.txt"})"), "none.txt"},
        {"a script path", bundleOf(R"({"path": "Assets/Art/_Lua/x.lua", "type": "engine.TextAsset", "file": "art/Panel.prefab.json"})"),
         "_Lua"},
        {"a path the folder also packs",
         bundleOf(R"({"path": "Assets/UI/Panel.prefab.json", "type": "engine.TextAsset", "file": "art/Panel.prefab.json"})"),
         "Assets/UI/Panel.prefab.json"},
    };
    for (const Case& c : cases) {
        fs::remove_all(work.path() / "out");
        WriteList(c.list);
        try {
            PackQuietly(options);
            ADD_FAILURE() << c.name << ": packed";
        } catch (const PackError& e) {
            EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_FALSE(fs::exists(HotUpdate() / "DefaultPackage.version")) << c.name;
    }
}

} // namespace
} // namespace content_packer
