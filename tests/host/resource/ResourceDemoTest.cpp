// The demo's resource script over the demo's packable content (demo/Content, packed here with assetpkg).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/host/resource/ScriptFixture.h"
#include "tools/content_packer/lib/ContentPacker.h"

namespace {

using engine::LogType;

std::filesystem::path DemoFolder() {
    // The variable names a folder inside the demo, and its parent is used: "/x/demo/Data" gives
    // "/x/demo". A trailing slash would only be stripped, leaving the inner folder.
    if (const char* data = std::getenv("CLIENT_TEST_DATA")) return std::filesystem::path(data).parent_path();
    // Otherwise the path starts from this source file and climbs three folders. The ".." parts are
    // resolved as text, without touching the disk.
    return (std::filesystem::path(__FILE__).parent_path() / "../../../demo").lexically_normal();
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Throwing fails the test here with the path, where an empty script would fail later and less
    // clearly.
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo content exactly as the content packer reads its asset list.
assetpkg::PackageBuilder DemoContent() {
    assetpkg::PackageBuilder builder(content_packer::kDefaultPackage, resources_test::kVersion);
    for (auto& bundle : content_packer::CollectAssetList(DemoFolder() / "Content" / "content.json",
                                                         content_packer::kDefaultPackage))
        builder.AddBundle(std::move(bundle));
    return builder;
}

class ResourceDemoTest : public host_resource_test::ScriptFixture {
protected:
    void LoadDemoScript() {
        // Preloading lets require find the module without a file loader. The newline before "end"
        // keeps a comment on the script's last line from swallowing it. The wrapper takes the
        // first line of the chunk, so Lua errors report script lines one too high.
        state->DoString("package.preload['ResourceDemo'] = function(...)\n" +
                            ReadFile(DemoFolder() / "Lua" / "ResourceDemo.lua") + "\nend",
                        "@ResourceDemo.lua");
        Run("ResourceDemo = require('ResourceDemo')");
    }
};

TEST_F(ResourceDemoTest, LoadsItsSpriteAndPanelPoolsClonesAndGivesEverySpawnBack) {
    StartWithContent(DemoContent());
    // A fatal assertion inside a helper returns only from that helper, so the test has to look for
    // it and stop itself.
    ASSERT_FALSE(HasFailure());
    LoadDemoScript();
    EXPECT_EQ(Eval<bool>("ResourceDemo.Start()"), true);
    // Start only begins the work; the script's own state field tells when the loads and clones are
    // through.
    ASSERT_TRUE(RunUntil([&] { return Eval<std::string>("ResourceDemo.state") == "done"; }));
    // One more frame lets destruction that waits for the end of the frame finish before the spawns
    // are counted.
    RunFrames(1);
    EXPECT_TRUE(Logged(LogType::Log, "ResourceDemo: sprite demo_icon 64x64"));
    EXPECT_TRUE(Logged(LogType::Log, "ResourceDemo: took 3 clones of DemoPanel(Clone)"));
    EXPECT_TRUE(Logged(LogType::Log, "ResourceDemo: returned 3 clones"));
    EXPECT_EQ(SpawnCount("Assets/Art/UI/Prefabs/DemoPanel.prefab"), 0);
    EXPECT_FALSE(PoolManager::Instance().IsPoolExist("DemoPanel"));
    EXPECT_TRUE(Messages(LogType::Error).empty());
    EXPECT_TRUE(Messages(LogType::Exception).empty());
    EXPECT_TRUE(unobserved.empty());
}

TEST_F(ResourceDemoTest, WithoutTheResourceModuleItOnlySaysItSkipped) {
    // StartWithContent is left out on purpose: its absence is the case under test, and the script
    // must notice it without a warning or an error.
    LoadDemoScript();
    EXPECT_EQ(Eval<bool>("ResourceDemo.Start()"), false);
    RunFrames(2);
    EXPECT_EQ(Eval<std::string>("ResourceDemo.state"), "skipped");
    EXPECT_TRUE(Logged(LogType::Log, "ResourceDemo: skipped"));
    EXPECT_TRUE(Messages(LogType::Error).empty());
    EXPECT_TRUE(Messages(LogType::Warning).empty());
    EXPECT_TRUE(Messages(LogType::Exception).empty());
}

} // namespace
