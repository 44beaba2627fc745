// The content packer's command line: argument checks, the key pair it makes, and whole runs with their exit
// codes and messages.

#include "tools/content_packer/lib/PackerCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "packages/assetpkg/Crypto.h"
#include "tests/support/TempFolder.h"

namespace content_packer {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PackerCommand, ParsesPackAndKeyCommands) {
    std::string error;
    const auto pack = ParseArguments({"--scripts", "demo/Lua", "--scripts", "gen/Lua", "--assets", "demo/Assets",
                                      "--out", "out", "--version", "3", "--key", "k.pem", "--package", "P", "--builtin",
                                      "data", "--builtin-bundles", "assets,assets_UI"},
                                     error);
    ASSERT_TRUE(pack) << error;
    EXPECT_EQ(pack->kind, PackerCommand::Kind::Pack);
    EXPECT_EQ(pack->pack.ScriptFolders, (std::vector<fs::path>{"demo/Lua", "gen/Lua"}));
    EXPECT_EQ(pack->pack.AssetsFolder, fs::path("demo/Assets"));
    EXPECT_EQ(pack->pack.Package, "P");
    EXPECT_EQ(pack->pack.BuiltinBundles, (std::vector<std::string>{"assets", "assets_UI"}));

    const auto none = ParseArguments(
        {"--scripts", "s", "--out", "o", "--version", "1", "--key", "k", "--builtin", "d", "--builtin-bundles", "none"},
        error);
    ASSERT_TRUE(none) << error;
    EXPECT_EQ(none->pack.BuiltinBundles, std::vector<std::string>{});
    EXPECT_EQ(none->pack.Package, kDefaultPackage);

    const auto key = ParseArguments({"--gen-key", "k.pem", "--public-out", "k.pub"}, error);
    ASSERT_TRUE(key) << error;
    EXPECT_EQ(key->kind, PackerCommand::Kind::GenerateKey);
    EXPECT_FALSE(key->force);
    EXPECT_EQ(ParseArguments({"--help"}, error)->kind, PackerCommand::Kind::Help);
}

TEST(PackerCommand, RefusesIncompleteOrMixedCommands) {
    struct Case {
        std::vector<std::string> args;
        const char* part;
    };
    const Case cases[] = {
        {{}, "nothing to do"},
        {{"--out", "o", "--version", "1", "--key", "k"}, "--scripts is required"},
        {{"--scripts", "s", "--version", "1", "--key", "k"}, "--out is required"},
        {{"--scripts", "s", "--out", "o", "--key", "k"}, "--version is required"},
        {{"--scripts", "s", "--out", "o", "--version", "1"}, "--key is required"},
        {{"--scripts", "s", "--out", "o", "--version", "1", "--key", "k", "--builtin-bundles", "all"},
         "needs --builtin"},
        {{"--gen-key", "k.pem"}, "--public-out"},
        {{"--gen-key", "k.pem", "--public-out", "k.pub", "--scripts", "s"}, "pack in a second run"},
        {{"--scripts"}, "--scripts needs a value"},
        {{"--frobnicate", "x"}, "unknown argument '--frobnicate'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseArguments(c.args, error)) << c.part;
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
    }
}

TEST(PackerCommand, MakesAnOwnerOnlyKeyPairAndNeverReplacesOneUnasked) {
    test_support::TempFolder folder;
    const fs::path privateKey = folder.path() / "keys" / "signing.pem";
    const fs::path publicKey = folder.path() / "keys" / "signing.pub";
    const std::string hex = GenerateKeyFiles(privateKey, publicKey, false);
    EXPECT_EQ(ReadAll(publicKey), hex + "\n");
    EXPECT_EQ(assetpkg::Ed25519PublicKeyHex(ReadAll(privateKey)), hex);
    const fs::perms perms = fs::status(privateKey).permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

    const std::string before = ReadAll(privateKey);
    EXPECT_THROW(GenerateKeyFiles(privateKey, publicKey, false), PackError);
    EXPECT_EQ(ReadAll(privateKey), before);
    EXPECT_NE(GenerateKeyFiles(privateKey, publicKey, true), hex) << "--force makes a new pair";
}

TEST(PackerCommand, RunsWholeCommandsWithExitCodesAndMessages) {
    test_support::TempFolder folder;
    folder.Write("scripts/Init.lua", "function Start() end\n");
    folder.Write("assets/Hello.txt", "hi");
    const std::string pem = (folder.path() / "k.pem").string(), pub = (folder.path() / "k.pub").string();

    std::ostringstream out, err;
    ASSERT_EQ(RunMain({"--gen-key", pem, "--public-out", pub}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find(ReadAll(pub).substr(0, 64)), std::string::npos);

    const std::string outRoot = (folder.path() / "content").string();
    std::ostringstream out2, err2;
    ASSERT_EQ(RunMain({"--scripts", (folder.path() / "scripts").string(), "--assets",
                       (folder.path() / "assets").string(), "--out", outRoot, "--version", "2", "--key", pem},
                      out2, err2),
              0)
        << err2.str();
    EXPECT_TRUE(fs::exists(fs::path(outRoot) / "mirel" / "Android" / "DefaultPackage_2.json.sig"));
    EXPECT_NE(out2.str().find("content_packer: done:"), std::string::npos) << out2.str();

    std::ostringstream out3, err3;
    EXPECT_EQ(
        RunMain({"--scripts", (folder.path() / "nowhere").string(), "--out", outRoot, "--version", "3", "--key", pem},
                out3, err3),
        1);
    EXPECT_NE(err3.str().find("nowhere"), std::string::npos) << err3.str();

    std::ostringstream out4, err4;
    EXPECT_EQ(RunMain({"--version"}, out4, err4), 2);
    EXPECT_NE(err4.str().find("--version needs a value"), std::string::npos) << err4.str();
    EXPECT_NE(err4.str().find("--gen-key"), std::string::npos) << "the usage follows the error";

    std::ostringstream help, unused;
    EXPECT_EQ(RunMain({"--help"}, help, unused), 0);
    for (const char* part : {"--scripts", "--assets", "--out", "--version", "--key", "--builtin", "--gen-key",
                             "Assets/Art/_Lua/", "CLIENT_MANIFEST_PUBLIC_KEY"})
        EXPECT_NE(help.str().find(part), std::string::npos) << part;
}

} // namespace
} // namespace content_packer
