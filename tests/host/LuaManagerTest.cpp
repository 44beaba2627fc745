/*
 * Checks how the host builds its Lua state and runs "_G.Start", from plain script files in
 * development mode and from a checked code bundle otherwise. The first fixture starts the host,
 * lets frames pass and compares bar, label and Lua state frame by frame, then covers broken
 * scripts, disposal and the retry dialog. The second turns the editor flag off, builds a signed
 * package in a temporary folder and initialises the default package from it, so that StartGame
 * takes the bundle path. Damaged or missing bundles must end in a dialog whose buttons retry or
 * quit, without a script having run.
 */
#include "host/LuaManager.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "host/LuaConst.h"
#include "packages/assetpkg/AssetPkg.h"
#include "startup/config/GlobalDefine.h"
#include "tests/host/HostFixture.h"

namespace host_test {
namespace {

// A code bundle of text assets held in memory.
class MemoryBundle : public luabind::IScriptSource {
public:
    explicit MemoryBundle(std::map<std::string, std::string> assets) : m_assets(std::move(assets)) {}
    std::optional<std::string> LoadText(const std::string& assetName) override {
        auto it = m_assets.find(assetName);
        if (it == m_assets.end()) return std::nullopt;
        return it->second;
    }
    void Unload() override { m_assets.clear(); }

private:
    std::map<std::string, std::string> m_assets;
};

// What one frame showed, noted before its end-of-frame work. A call to "_G.Start" at the end of a
// frame thus appears in the record of the next one.
struct FrameRecord {
    int frame;
    float bar;
    std::string label;
    bool startCalled;
};

class LuaManagerTest : public HostFixture {
protected:
    // One record per frame, taken after the frame's updates (tweens included).
    std::vector<FrameRecord> RecordFrames(int n) {
        std::vector<FrameRecord> records;
        // The hook fills a local vector by reference, which is why it is removed again before the
        // function returns.
        const engine::EventHandle hook = engine::Player::AddStageHook(engine::FrameStage::LateUpdate, [&] {
            GameSceneManager* screen = gameSceneManager();
            records.push_back({engine::Time::frameCount(), screen->sliderProgress()->value(),
                               screen->labelProgress()->text(), Eval<bool>("started == true").value_or(false)});
        });
        RunFrames(n);
        engine::Player::RemoveStageHook(engine::FrameStage::LateUpdate, hook);
        return records;
    }
    // The exact label of a loading stage; Loading("20.0") is the loading text, four spaces and
    // "20.0%".
    static std::string Loading(const std::string& percent) {
        return GlobalDefine::CSText()[LuaManager::kLoadingText] + "    " + percent + "%";
    }
};

TEST_F(LuaManagerTest, BuildsTheStateInStagesOneFrameEachThenStartsOnce) {
    WriteScript("Init.lua", R"(
        starts = 0
        function Start() starts = starts + 1; started = true; startFrame = Time.frameCount end
    )");
    // Half a second a frame: every bar animation ends within the frame after it began.
    player().clock().SetMaximumDeltaTime(1);
    player().clock().SetManual(GameSceneManager::kTweenSeconds);
    StartGame();
    EXPECT_TRUE(Logged(engine::LogType::Log, "--------------->Develop Mode, Load Lua By LuaPath"));
    // No frame has run yet: the first stage is a jump to zero, so its label is there at once.
    EXPECT_EQ(gameSceneManager()->labelProgress()->text(), Loading("0.0"));

    // Three frames more than the six stages, so the record after the full bar is there to look at.
    const std::vector<FrameRecord> records = RecordFrames(9);
    // Each stage sets its value at the end of a frame; the frame after shows it.
    const std::vector<std::pair<float, std::string>> expected = {{0.0f, "0.0"},  {0.2f, "20.0"}, {0.5f, "50.0"},
                                                                 {0.7f, "70.0"}, {0.9f, "90.0"}, {1.0f, "100.0"}};
    // Must hold before the loop, which reads the records by index without checking again.
    ASSERT_GE(records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(records[i].bar, expected[i].first) << "frame " << i + 1;
        EXPECT_EQ(records[i].label, Loading(expected[i].second)) << "frame " << i + 1;
        EXPECT_FALSE(records[i].startCalled) << "\"_G.Start\" ran before the bar was full, frame " << i + 1;
    }
    // "_G.Start" ran at the end of the frame in which the full bar was first shown, and only then.
    EXPECT_EQ(Eval<int>("startFrame"), records[5].frame);
    EXPECT_TRUE(records[6].startCalled);
    EXPECT_EQ(Eval<int>("starts"), 1);
    // Further frames must not run the start a second time.
    RunFrames(5);
    EXPECT_EQ(Eval<int>("starts"), 1);
}

TEST_F(LuaManagerTest, DevelopmentModeReadsOnlyTheScriptFolder) {
    WriteScript("Init.lua", "function Start() started = true; value = require('Game.Rules').value end");
    WriteScript("Game/Rules.lua", "return { value = 'from the script folder' }");
    // A leftover path that the start has to drop: the list checked below holds the script folder
    // alone.
    luabind::LuaFileUtils::Instance().AddSearchPath(folder.str() + "/stale");
    StartGame();
    ASSERT_TRUE(RunUntilStarted());
    EXPECT_EQ(luabind::LuaFileUtils::Instance().searchPaths,
              std::vector<std::string>{LuaConst::luaResDir() + "/?.lua"});
    EXPECT_EQ(LuaConst::luaResDir(), folder.str() + "/Android/Lua");
    EXPECT_EQ(Eval<std::string>("value"), "from the script folder");
    // Manager and caller must work on one and the same state, or the scripts would be split
    // between two.
    EXPECT_EQ(luaManager()->L(), LuaCaller::Instance().luaState());
}

TEST_F(LuaManagerTest, TheScriptsSeeTheBoundClassesAndRoutinesRunOnMain) {
    // The routine reads a C++ object's name through a bound class after waiting three steps, so it
    // proves both the bindings and the driver.
    WriteScript("Init.lua", R"(
        function Start()
            started = true
            coroutine.start(function() coroutine.step(3); routineDone = Provider.ScriptRoot.name end)
        end
    )");
    StartGame();
    ASSERT_TRUE(RunUntilStarted());
    engine::GameObject* root = engine::GameObject::Find("GameEnter/ScriptRoot");
    auto* looper = root->GetComponent<luabind::LuaLooper>();
    ASSERT_NE(looper, nullptr);
    EXPECT_EQ(looper->luaState(), luaManager()->L());
    // A second driver on the object would resume the routines twice a frame.
    EXPECT_EQ(root->GetComponents<luabind::LuaLooper>().size(), 1u);
    RunFrames(4);
    EXPECT_EQ(Eval<std::string>("routineDone"), "ScriptRoot");
}

TEST_F(LuaManagerTest, ABrokenEntryScriptLeavesAClearErrorAndTheFramesRunOn) {
    struct Case {
        const char* name;
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"syntax", "function Start() started = true end\nfunction Update(", "Init.lua:2:"},
        {"runtime", "function Start() started = true end\nfunction Update() updated = true end\nerror('broken entry')",
         "Init.lua:3: broken entry"},
        {"missing", nullptr, "cannot open Init.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kept parent of an earlier round's script root goes with its state.
        if (engine::GameObject* kept = engine::GameObject::Find("GameEnter")) engine::Object::DestroyImmediate(kept);
        // Takes away the script of the round before, without which the "missing" case would still
        // find one.
        std::filesystem::remove_all(folder.path() / "Android");
        if (c.script != nullptr) WriteScript("Init.lua", c.script);
        ClearLogs();
        StartGame();
        // The count equals the frames asked for, so the exception did not stop the loop.
        EXPECT_EQ(RunFrames(12), 12);
        const auto exceptions = Messages(engine::LogType::Exception);
        // Exactly one: the failed start is given up and not tried again in later frames.
        ASSERT_EQ(exceptions.size(), 1u);
        EXPECT_NE(exceptions[0].find(c.error), std::string::npos) << exceptions[0];
        // Eval has no value only when no state is running, so this says more than that the global
        // is unset: the whole state is gone.
        EXPECT_EQ(Eval<bool>("started"), std::nullopt);
        EXPECT_EQ(Eval<bool>("updated"), std::nullopt);
        for (size_t i = 0; i < LuaCaller::kGlobalCount; ++i)
            EXPECT_FALSE(LuaCaller::Instance().IsBound(i));
    }
}

TEST_F(LuaManagerTest, TheHostStateFallsBackToTheDriversState) {
    // Loaded but never started, so the manager has no state of its own and must look to the
    // driver.
    ASSERT_NE(LoadGameScene(), nullptr);
    LuaManager* host = luaManager();
    EXPECT_EQ(host->L(), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Log, "LuaState use LuaLopper's luastate ..."));

    luabind::LuaState other;
    auto* looper = Provider::ScriptRoot()->AddComponent<luabind::LuaLooper>();
    looper->SetLuaState(&other);
    EXPECT_EQ(host->L(), &other);
    // Closes the borrowed state too, as the manager acts on whatever L() falls back to.
    host->Dispose();
    EXPECT_TRUE(other.IsDisposed());
}

TEST_F(LuaManagerTest, DisposeClosesTheStateAndTheReader) {
    WriteScript("Init.lua", std::string(kRecordingGlobals));
    StartGame();
    ASSERT_TRUE(RunUntilStarted());
    luabind::LuaState* state = luaManager()->L();
    luaManager()->Dispose();
    EXPECT_TRUE(state->IsDisposed());
    EXPECT_FALSE(luabind::LuaFileUtils::HasInstance());
    // Index 2 is "_G.Update"; with it unbound, the frames run below have no closed state to call
    // into.
    EXPECT_FALSE(LuaCaller::Instance().IsBound(2));
    EXPECT_EQ(RunFrames(3), 3);
    EXPECT_TRUE(Messages(engine::LogType::Exception).empty());
}

TEST_F(LuaManagerTest, TheRetryDialogsSecondButtonQuitsAndAGivenTextIsShown) {
    ASSERT_NE(LoadGameScene(), nullptr);
    // The given text takes the place of the dialog's usual message.
    luaManager()->ReTry("no route to host");
    ASSERT_EQ(MessageBox::Showed().size(), 1u);
    MessageBox* box = MessageBox::Showed()[0];
    EXPECT_EQ(box->gameObject()->transform()->Find("BG/label_des")->gameObject()->GetComponent<engine::Text>()->text(),
              "no route to host");
    box->gameObject()->transform()->Find("BG/btn_no")->gameObject()->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

// ---- the code bundle ---------------------------------------------------------------------------------

std::string ReadBytes(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are, which a comparison by hash depends on.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Truncation matters for the shortened file, which would otherwise keep its old last byte. The
    // temporary stream closes at the end of the statement, so the bytes are written out on return.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Answers "shipped" for every file: the package reads its files from the built-in folder.
class EverythingBuiltIn final : public assetpkg::IBuildinQueryServices {
public:
    bool Query(std::string_view, std::string_view, std::string_view) override { return true; }
};

// Bundle mode against a default package whose manifest lies in the built-in folder (signed with a key of the
// test's own), so the code bundle comes through the package's checked load without a network.
class CodeBundleTest : public LuaManagerTest {
protected:
    void SetUp() override {
        LuaManagerTest::SetUp();
        // Comes after the base SetUp, which turns the editor flag on; the other way round the
        // tests would run in development mode.
        engine::Application::SetIsEditor(false);
        // A new pair for each test: the private half signs the manifest, the public half is given
        // to the package to check it.
        key = assetpkg::GenerateEd25519KeyPair();
    }
    void TearDown() override {
        // The package system goes before the base class takes down the player whose frames drive
        // it.
        assetpkg::PackageSystem::Destroy();
        LuaManagerTest::TearDown();
    }

    // Puts each script under "Assets/Art/_Lua/", the path by which the host recognises a code
    // bundle. The map sorts by name, so "Game/Rules.lua" is added before "Init.lua".
    static assetpkg::BuildBundle Code(const std::string& stem, std::map<std::string, std::string> scripts) {
        assetpkg::BuildBundle bundle;
        bundle.Stem = stem;
        bundle.Kind = assetpkg::BundleKind::Code;
        for (auto& [name, text] : scripts)
            bundle.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Art/_Lua/" + name, text));
        return bundle;
    }
    // A bundle without any script path, to stand beside the code bundles or to make the look-up
    // fail.
    static assetpkg::BuildBundle Art() {
        assetpkg::BuildBundle bundle;
        bundle.Stem = "ui";
        bundle.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Art/UI/Title.txt", "title", "Title"));
        return bundle;
    }

    // Builds the bundles into the built-in folder and initialises the default package from it.
    void InstallPackage(std::vector<assetpkg::BuildBundle> bundles) {
        assetpkg::PackageBuilder builder(GlobalDefine::packageName(), "1");
        builder.SetSigningKeyPem(key.PrivateKeyPem);
        for (auto& bundle : bundles)
            builder.AddBundle(std::move(bundle));
        // Kept in a member, because BundleName later reads the file names from its manifest.
        built = builder.Build(folder.path() / "build");
        // The files must lie in the built-in folder before the package is initialised from there.
        assetpkg::PackageBuilder::InstallBuiltIn(built, Streaming());
        assetpkg::PackageSystem::Initialize();
        assetpkg::Package* package = assetpkg::PackageSystem::CreatePackage(GlobalDefine::packageName());
        assetpkg::InitializeParameters p;
        p.Mode = assetpkg::PlayMode::Host;
        p.ReadOnlyPath = Streaming().string();
        p.ReadWritePath = (folder.path() / "sandbox").string();
        // Answers yes for every file, so nothing has to be downloaded although the mode is Host.
        p.BuildinQueryServices = std::make_unique<EverythingBuiltIn>();
        p.ManifestPublicKeyHex = key.PublicKeyHex;
        auto init = package->InitializeAsync(std::move(p));
        // Initialising needs frames to go on, so they are run until it is done, 50 at most. A
        // failed ASSERT here leaves only this function; the calling test continues.
        ASSERT_TRUE(player().RunUntil([&] { return init->IsDone(); }, 50));
        ASSERT_EQ(init->Status(), assetpkg::OperationStatus::Succeeded) << init->Error();
        ASSERT_EQ(package->GetPackageVersion(), "1");
    }

    std::filesystem::path Streaming() const { return folder.path() / "streaming"; }
    std::filesystem::path BuiltInFile(const std::string& fileName) const {
        return Streaming() / "Bundles" / GlobalDefine::packageName() / fileName;
    }
    std::string BundleName(const std::string& stem) const {
        for (const auto& bundle : built.Manifest.Bundles) {
            // The builder adds more to a name after the stem. The underscore is part of the
            // comparison, so "code" cannot match a stem that merely begins with it.
            if (bundle.FileName.rfind(stem + "_", 0) == 0) return bundle.FileName;
        }
        return "";
    }
    static MessageBox* OnlyDialog() {
        const auto shown = MessageBox::Showed();
        // Null for no dialog and also for several, so a test that gets one knows that no second
        // was opened on top.
        return shown.size() == 1 ? shown[0] : nullptr;
    }
    static std::string TextOf(MessageBox* box, const char* path) {
        return box->gameObject()->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
    }
    static void Click(MessageBox* box, const char* path) {
        box->gameObject()->transform()->Find(path)->gameObject()->GetComponent<engine::Button>()->Click();
    }

    assetpkg::Ed25519KeyPair key;
    assetpkg::BuildResult built;
};

TEST_F(CodeBundleTest, BundleModeRunsTheVerifiedCodeBundleOfTheManifest) {
    InstallPackage(
        {Art(), Code("code", {{"Init.lua", "function Start() started = true; rules = require('Game.Rules') end"},
                              {"Game/Rules.lua", "return 'from the bundle'"}})});
    StartGame();
    EXPECT_TRUE(Logged(engine::LogType::Log, "--------------->Not Develop Mode, Load Lua By AssetBundle"));
    // Twice the usual limit, as the bundle has to be checked and loaded before the stages begin.
    ASSERT_TRUE(RunUntilStarted(40));
    // The name is written at Error level, so an entry of that kind is no sign of failure here.
    EXPECT_TRUE(Logged(engine::LogType::Error, "code bundle name .. " + BundleName("code")));
    // The reverse of development mode: scripts come from the bundle and no folder is searched, so
    // a stray file cannot take the place of a bundled one.
    EXPECT_TRUE(luabind::LuaFileUtils::Instance().beZip);
    EXPECT_TRUE(luabind::LuaFileUtils::Instance().searchPaths.empty());
    EXPECT_EQ(Eval<std::string>("rules"), "from the bundle");
    EXPECT_TRUE(MessageBox::Showed().empty());

    // The reader owns the bundle: disposing the host's state unloads it with its scripts.
    ASSERT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    luaManager()->Dispose();
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(CodeBundleTest, ABundleThatDoesNotMatchTheManifestNeverRunsAndTheDialogRetries) {
    InstallPackage({Code("code", {{"Init.lua", "function Start() started = true end"}})});
    const std::filesystem::path file = BuiltInFile(BundleName("code"));
    // The intact bytes, from which both damaged files are made and with which the file is put
    // right at the end.
    const std::string good = ReadBytes(file);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    // Flips the lowest bit of the middle byte. The length stays the same, so a check of the size
    // alone would let it pass.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    const Case cases[] = {{"one flipped byte", flipped}, {"cut short", good.substr(0, good.size() - 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script root's parent outlives a scene load, so the one from the round before is
        // removed by hand.
        if (engine::GameObject* kept = engine::GameObject::Find("GameEnter")) engine::Object::DestroyImmediate(kept);
        // Closes the dialog of the round before, which would otherwise end the wait below at once
        // and make two dialogs.
        MessageBox::Dispose();
        // The file is changed after the package was initialised; the manifest still carries the
        // hash of the intact one.
        WriteBytes(file, c.bytes);
        StartGame();
        ASSERT_TRUE(player().RunUntil([] { return !MessageBox::Showed().empty(); }, 40));
        MessageBox* box = OnlyDialog();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextOf(box, "BG/Title/label_title"), "CodeManager");
        EXPECT_EQ(TextOf(box, "BG/label_des"), GlobalDefine::CSText()[LuaManager::kDownloadFailedText]);
        EXPECT_EQ(TextOf(box, "BG/btn_yes/text"), "重试");
        EXPECT_EQ(TextOf(box, "BG/btn_no/text"), "退出");
        EXPECT_TRUE(Logged(engine::LogType::Error, "SHA-256"));
        // No state was even created, so no script from the damaged file can have run.
        EXPECT_EQ(LuaCaller::Instance().luaState(), nullptr);
        EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    }
    // Once the file is right again, "重试" fetches, checks and runs it.
    WriteBytes(file, good);
    // The dialog of the last round is still open, and its retry must pick up the repaired file
    // without a new start of the host.
    Click(OnlyDialog(), "BG/btn_yes");
    ASSERT_TRUE(RunUntilStarted(40));
    EXPECT_TRUE(MessageBox::Showed().empty());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

TEST_F(CodeBundleTest, AFailedLookUpOpensTheCodeManagerDialogInsteadOfHanging) {
    // No package at all, then a package without scripts: the look-up fails both times.
    StartGame();
    MessageBox* box = OnlyDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box, "BG/Title/label_title"), "CodeManager");
    EXPECT_EQ(TextOf(box, "BG/label_des"), LuaManager::kNoLuaFileError);
    EXPECT_EQ(TextOf(box, "BG/btn_yes/text"), "重试");
    EXPECT_EQ(TextOf(box, "BG/btn_no/text"), "退出");

    // Now there is a package, but it holds no script, so the retry gets further and still finds no
    // code bundle.
    InstallPackage({Art()});
    Click(box, "BG/btn_yes");
    // Fetched again, because the retry closes the old dialog and opens another; the earlier
    // pointer is not used after the click.
    box = OnlyDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box, "BG/label_des"), LuaManager::kNoLuaFileError);
    // A failed look-up is an expected outcome and is reported through the dialog alone.
    EXPECT_TRUE(Messages(engine::LogType::Exception).empty());

    Click(box, "BG/btn_no");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(CodeBundleTest, ConvertAddressToBundleTakesTheFirstManifestPathWithTheKey) {
    EXPECT_EQ(LuaManager::ConvertAddressToBundle(), std::nullopt); // no package
    // Bundles, and their assets, lie in the manifest in the order they were added.
    InstallPackage({Art(), Code("tools", {{"Tools/Debug.lua", "return 1"}}),
                    Code("code", {{"Init.lua", "function Start() end"}})});
    // Both code bundles hold a path that fits the default key; "tools" wins because it was added
    // first, and "ui" is passed over for having none.
    EXPECT_EQ(LuaManager::ConvertAddressToBundle(), BundleName("tools"));
    // The longer key skips "Assets/Art/_Lua/Tools/Debug.lua" and first fits
    // "Assets/Art/_Lua/Init.lua".
    EXPECT_EQ(LuaManager::ConvertAddressToBundle("/_Lua/Init"), BundleName("code"));
    EXPECT_EQ(LuaManager::ConvertAddressToBundle("Assets/Art/UI/"), BundleName("ui"));
    // A key that fits no path gives the same empty result as having no package.
    EXPECT_EQ(LuaManager::ConvertAddressToBundle("/NoSuchFolder/"), std::nullopt);
}

} // namespace
} // namespace host_test
