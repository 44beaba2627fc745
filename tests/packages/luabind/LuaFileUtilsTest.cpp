/*
 * Checks how script names become file paths or bundle assets, and how the shared reader is set up
 * and thrown away. LuaFileUtils is one instance per process: tests set its search paths, or beZip
 * and luaBundle, and then read through it. Because that state outlives a test body, the fixtures
 * dispose it after each test. The last suite runs the same reader underneath a real LuaState.
 */
#include "packages/luabind/LuaFileUtils.h"

#include <map>

#include "tests/packages/luabind/LuaFixture.h"
#include "tests/support/TempFolder.h"

namespace luabind_test {
namespace {

using luabind::LuaFileUtils;

// A code bundle in memory that records what was asked of it.
class FakeBundle : public luabind::IScriptSource {
public:
    // When unloaded is given, the flag must outlive the bundle, because Unload writes through the
    // pointer.
    explicit FakeBundle(std::map<std::string, std::string> assets, bool* unloaded = nullptr)
        : m_assets(std::move(assets)), m_unloaded(unloaded) {}
    std::optional<std::string> LoadText(const std::string& assetName) override {
        // The name is recorded before the lookup, so a request that finds nothing is counted as
        // well.
        asked.push_back(assetName);
        const auto it = m_assets.find(assetName);
        if (it == m_assets.end()) return std::nullopt;
        return it->second;
    }
    void Unload() override {
        if (m_unloaded != nullptr) *m_unloaded = true;
    }
    std::vector<std::string> asked;

private:
    std::map<std::string, std::string> m_assets;
    bool* m_unloaded;
};

class LuaFileUtilsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Instance() creates a reader when there is none, so the check avoids making one just to
        // dispose it.
        if (LuaFileUtils::HasInstance()) LuaFileUtils::Instance().Dispose();
    }
};

TEST_F(LuaFileUtilsTest, FindFileSearchesThePatternsInOrder) {
    test_support::TempFolder first, second;
    first.Write("Only/First.lua", "");
    // The same name lies in both folders, so the result shows which folder is searched first.
    second.Write("Only/First.lua", "");
    second.Write("Second.lua", "");
    second.Write("a.b.lua", "");
    LuaFileUtils& files = LuaFileUtils::Instance();
    files.AddSearchPath(first.str());
    // The trailing slash must not end up doubled: both ways of writing a folder give the pattern
    // "folder/?.lua".
    files.AddSearchPath(second.str() + "/");
    files.AddSearchPath(first.str()); // already there
    ASSERT_EQ(files.searchPaths, (std::vector<std::string>{first.str() + "/?.lua", second.str() + "/?.lua"}));

    struct Case {
        std::string name;
        std::optional<std::string> found;
    };
    // A final ".lua" is not doubled, while other dots stay: "a.b" becomes "a.b.lua". An empty name
    // gives an empty path, which differs from the nullopt of a missing file. A rooted name skips
    // the patterns and is answered without the file having been written, so a returned path does
    // not prove that the file exists.
    const Case cases[] = {
        {"", std::string()},
        {"Only/First", first.str() + "/Only/First.lua"},
        {"Only/First.lua", first.str() + "/Only/First.lua"},
        {"Second", second.str() + "/Second.lua"},
        {"a.b", second.str() + "/a.b.lua"},
        {"Missing", std::nullopt},
        {"/rooted/Script", std::string("/rooted/Script.lua")},
        {"/rooted/Script.lua", std::string("/rooted/Script.lua")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files.FindFile(c.name), c.found) << c.name;
}

TEST_F(LuaFileUtilsTest, ReadZipFileCutsTheLastExtensionAndKeepsFolders) {
    auto bundle = std::make_unique<FakeBundle>(std::map<std::string, std::string>{
        {"Assets/Art/_Lua/Init.lua", "init"},
        {"Assets/Art/_Lua/Game/Net.lua", "net"},
        {"Assets/Art/_Lua/a.b.lua", "dots"},
    });
    // Taken before the move below; it stays valid as long as the reader owns the bundle.
    FakeBundle* source = bundle.get();
    LuaFileUtils& files = LuaFileUtils::Instance();
    files.beZip = true;
    files.luaBundle = std::move(bundle);
    struct Case {
        std::string name;
        std::optional<std::string> asset; // the asset asked for; none when the bundle is not asked
        std::optional<std::string> bytes;
    };
    // The text from the last dot on is cut and ".lua" is added. "a.b.lua" therefore finds its
    // asset, but "a.b" shrinks to "a" and asks for "a.lua", unlike FindFile, which keeps the dot.
    // ".lua" and "" leave no name, so the bundle is not asked.
    const Case cases[] = {
        {"Init.lua", "Assets/Art/_Lua/Init.lua", "init"},
        {"Init", "Assets/Art/_Lua/Init.lua", "init"},
        {"Game/Net", "Assets/Art/_Lua/Game/Net.lua", "net"},
        {"a.b.lua", "Assets/Art/_Lua/a.b.lua", "dots"},
        {"a.b", "Assets/Art/_Lua/a.lua", std::nullopt},
        {".lua", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The list grows with each request; without clearing it, front() would return the first
        // case's asset.
        source->asked.clear();
        EXPECT_EQ(files.ReadFile(c.name), c.bytes) << c.name;
        EXPECT_EQ(source->asked.empty() ? std::nullopt : std::optional(source->asked.front()), c.asset) << c.name;
    }
}

TEST_F(LuaFileUtilsTest, ReadFileInDevelopmentModeReadsTheBytes) {
    test_support::TempFolder folder;
    // The explicit length of 15 (10 characters, a zero byte, 4 characters) keeps the part after
    // the zero, which a plain C string would lose.
    folder.Write("Init.lua", std::string("print('x')\0tail", 15));
    LuaFileUtils& files = LuaFileUtils::Instance();
    files.AddSearchPath(folder.str());
    EXPECT_EQ(files.ReadFile("Init.lua"), std::string("print('x')\0tail", 15));
    EXPECT_EQ(files.ReadFile("Missing"), std::nullopt);
    // FindFile answers an empty name with an empty path, yet reading it must still report nothing.
    EXPECT_EQ(files.ReadFile(""), std::nullopt);
    EXPECT_EQ(files.ReadZipFile("Init"), std::nullopt) << "no bundle";
}

TEST_F(LuaFileUtilsTest, DisposeForgetsTheReaderAndUnloadsTheBundle) {
    bool unloaded = false;
    LuaFileUtils& files = LuaFileUtils::Instance();
    files.beZip = true;
    files.luaBundle = std::make_unique<FakeBundle>(std::map<std::string, std::string>{}, &unloaded);
    files.AddSearchPath("/scripts");
    files.Dispose();
    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(LuaFileUtils::HasInstance());
    // The reference files belongs to the disposed reader, so the checks go on with a new one,
    // which must start from the defaults.
    LuaFileUtils& fresh = LuaFileUtils::Instance();
    EXPECT_FALSE(fresh.beZip);
    EXPECT_TRUE(fresh.searchPaths.empty());
    EXPECT_EQ(fresh.luaBundle, nullptr);
}

class LuaFileUtilsStateTest : public LuaFixture {};

TEST_F(LuaFileUtilsStateTest, BundleModeServesRequireAndDoFile) {
    // Disposing a state also disposes the current reader. The old state has to go before the
    // reader is configured, or replacing it later would discard the bundle.
    state.reset();
    LuaFileUtils& files = LuaFileUtils::Instance();
    files.beZip = true;
    files.luaBundle = std::make_unique<FakeBundle>(std::map<std::string, std::string>{
        {"Assets/Art/_Lua/Init.lua", "started = require('Game.Net').name"},
        {"Assets/Art/_Lua/Game/Net.lua", "return { name = 'net' }"},
    });
    // beZip is already set when the state is built, so the folder passed here is not added to the
    // search paths.
    state = std::make_unique<luabind::LuaState>(std::vector<std::string>{"/not/used/in/bundle/mode"});
    EXPECT_TRUE(LuaFileUtils::Instance().searchPaths.empty());
    // Init.lua requires 'Game.Net'; the dot turns into a slash, and the bundle delivers
    // "Assets/Art/_Lua/Game/Net.lua".
    state->DoFile("Init.lua");
    EXPECT_EQ(Eval<std::string>("started"), "net");
}

} // namespace
} // namespace luabind_test
