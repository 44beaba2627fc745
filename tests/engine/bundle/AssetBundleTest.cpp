#include "engine/bundle/AssetBundle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <streambuf>

#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/TextAsset.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"
#include "tests/support/TempFolder.h"

namespace engine_test {
namespace {

using engine::AssetBundle;
using engine::AssetBundleWriter;
using engine::GameObject;
using engine::LogType;
using engine::Ref;
using engine::TextAsset;
using Bytes = std::vector<std::uint8_t>;

namespace fmt = engine::bundle_format;

constexpr const char* kScript = "Assets/Art/_Lua/Init.lua";
constexpr const char* kUtf8Text = "print('héllo ✓')\n";
const Bytes kBinary = {0x00, 0xFF, 0x10, 0x00, 0x7F};

const nlohmann::json kTemplate = nlohmann::json::parse(R"({
    "object": { "name": "Dialog",
                "components": [ { "type": "test_support.ProbeBehaviour", "settings": { "label": "Dialog" } } ],
                "children": [ { "name": "Title" } ] } })");
const nlohmann::json kScene = nlohmann::json::parse(R"({"objects": [{"name": "Root"}]})");

Bytes SampleBundle(const std::string& name = "") {
    AssetBundleWriter writer(name);
    writer.AddText(kScript, kUtf8Text);
    writer.AddBytes("Assets/Data/blob.bytes", kBinary);
    writer.AddTemplate("Assets/UI/Dialog.json", kTemplate);
    writer.AddScene("Assets/Scenes/Game.scene.json", kScene);
    return writer.ToBytes();
}

// Reads what it holds but cannot seek, like a decoding pipe.
class PipeBuffer : public std::streambuf {
public:
    explicit PipeBuffer(Bytes bytes) : m_bytes(std::move(bytes)) {
        char* p = reinterpret_cast<char*>(m_bytes.data());
        setg(p, p, p + m_bytes.size());
    }

private:
    Bytes m_bytes;
};
class PipeStream : public std::istream {
public:
    explicit PipeStream(Bytes bytes) : std::istream(nullptr), m_buffer(std::move(bytes)) { rdbuf(&m_buffer); }

private:
    PipeBuffer m_buffer;
};

std::unique_ptr<std::istream> StringStream(const Bytes& bytes) {
    return std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end()));
}

class AssetBundleTest : public test_support::PlayerFixture {
protected:
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        PlayerFixture::TearDown();
    }
    std::filesystem::path WriteFile(const std::string& name, const Bytes& bytes, std::string_view prefix = {}) {
        return folder.Write(name, std::string(prefix) + std::string(bytes.begin(), bytes.end()));
    }
    test_support::TempFolder folder;
};

// ---- round trips ---------------------------------------------------------------------------------------------

enum class Source { File, FileAtOffset, Memory, SeekableStream, PipeStream };

class AssetBundleSourceTest : public AssetBundleTest, public ::testing::WithParamInterface<Source> {
protected:
    AssetBundle* Load(const Bytes& bytes) {
        constexpr std::string_view kPrefix = "some bytes before the bundle";
        switch (GetParam()) {
        case Source::File:
            return AssetBundle::LoadFromFile(WriteFile("a.bundle", bytes));
        case Source::FileAtOffset:
            return AssetBundle::LoadFromFile(WriteFile("a.bundle", bytes, kPrefix), engine::Crc32(bytes),
                                             kPrefix.size());
        case Source::Memory:
            return AssetBundle::LoadFromMemory(bytes);
        case Source::SeekableStream:
            return AssetBundle::LoadFromStream(StringStream(bytes));
        case Source::PipeStream:
            return AssetBundle::LoadFromStream(std::make_unique<PipeStream>(bytes));
        }
        return nullptr;
    }
};

TEST_P(AssetBundleSourceTest, ReadsBackEveryKindOfAsset) {
    AssetBundle* bundle = Load(SampleBundle());
    ASSERT_NE(bundle, nullptr) << AssetBundle::LastError();

    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{kScript, "Assets/Data/blob.bytes", "Assets/UI/Dialog.json",
                                        "Assets/Scenes/Game.scene.json"}));
    EXPECT_TRUE(bundle->Contains(kScript));
    EXPECT_FALSE(bundle->Contains("assets/art/_lua/init.lua")); // names are case-sensitive
    EXPECT_EQ(bundle->GetAssetType("Assets/UI/Dialog.json"), AssetBundle::kTemplateType);

    auto* text = bundle->LoadAsset<TextAsset>(kScript);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), kUtf8Text);
    EXPECT_EQ(text->Name(), kScript);

    auto* blob = bundle->LoadAsset<TextAsset>("Assets/Data/blob.bytes");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(Bytes(blob->bytes().begin(), blob->bytes().end()), kBinary);
    EXPECT_EQ(bundle->ReadBytes("Assets/Data/blob.bytes"), std::string(kBinary.begin(), kBinary.end()));

    auto* dialog = bundle->LoadAsset<GameObject>("Assets/UI/Dialog.json");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Name(), "Dialog");
    EXPECT_FALSE(dialog->IsLive()); // a detached template
    EXPECT_NE(dialog->transform()->Find("Title"), nullptr);
    EXPECT_NE(dialog->GetComponent<test_support::ProbeBehaviour>(), nullptr);

    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Assets/Scenes/Game.scene.json"});
    EXPECT_EQ(bundle->LoadSceneJson("Assets/Scenes/Game.scene.json"), kScene);
    EXPECT_FALSE(bundle->LoadSceneJson(kScript).has_value()); // not a scene
    EXPECT_FALSE(Logged(LogType::Error, "AssetBundle"));
}

TEST_P(AssetBundleSourceTest, SeesADamagedPayloadOnlyWhenItIsRead) {
    Bytes bytes = SampleBundle();
    bytes.back() ^= 0x01; // last byte of the scene's payload
    AssetBundle* bundle = Load(bytes);
    ASSERT_NE(bundle, nullptr) << AssetBundle::LastError();
    EXPECT_NE(bundle->LoadAsset<TextAsset>(kScript), nullptr);
    EXPECT_FALSE(bundle->LoadSceneJson("Assets/Scenes/Game.scene.json").has_value());
    EXPECT_TRUE(Logged(LogType::Error, "entry 'Assets/Scenes/Game.scene.json' is damaged (CRC mismatch"));
}

INSTANTIATE_TEST_SUITE_P(Sources, AssetBundleSourceTest,
                         ::testing::Values(Source::File, Source::FileAtOffset, Source::Memory, Source::SeekableStream,
                                           Source::PipeStream));

// ---- malformed bundles ---------------------------------------------------------------------------------------

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(Bytes& b, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}
// Re-seals the table after an edit, so that the check after the table CRC is what fails.
void FixTableCrc(Bytes& b) {
    const std::uint32_t size = GetU32(b, 12);
    PutU32(b, 16, engine::Crc32(std::span<const std::uint8_t>(b.data() + fmt::kHeaderSize, size)));
}

// Two entries "a1" and "a2" (4 payload bytes each) in a nameless bundle; returns the table position of the
// first entry's offset field.
Bytes TwoEntryBundle() {
    AssetBundleWriter writer;
    writer.AddText("a1", "1111");
    writer.AddText("a2", "2222");
    return writer.ToBytes();
}
constexpr std::size_t kFirstEntry = fmt::kHeaderSize + 2;      // after the empty bundle name
constexpr std::size_t kEntrySize = 2 + 2 + 2 + 16 + 8 + 8 + 4; // "a1" with type "engine.TextAsset"
constexpr std::size_t kFirstOffset = kFirstEntry + 2 + 2 + 2 + 16;
constexpr std::size_t kSecondName = kFirstEntry + kEntrySize + 2;

struct MalformedCase {
    const char* label;
    std::function<void(Bytes&)> damage;
    const char* expected; // part of the error
};

TEST_F(AssetBundleTest, RefusesEveryMalformedBundleWithAClearError) {
    const std::vector<MalformedCase> cases = {
        {"empty file", [](Bytes& b) { b.clear(); }, "shorter than the header"},
        {"cut in the header", [](Bytes& b) { b.resize(fmt::kHeaderSize - 1); }, "shorter than the header"},
        {"bad magic", [](Bytes& b) { b[0] = 'X'; }, "bad magic"},
        {"newer version", [](Bytes& b) { b[4] = 2; }, "unsupported format version 2"},
        {"unknown flags", [](Bytes& b) { b[6] = 1; }, "unknown format flags"},
        {"table larger than the file", [](Bytes& b) { PutU32(b, 12, 0xFFFFFFF0u); }, "entry table is truncated"},
        {"cut in the table", [](Bytes& b) { b.resize(kFirstEntry + 5); }, "entry table is truncated"},
        {"entry count that cannot fit", [](Bytes& b) { PutU32(b, 8, 0xFFFFFFFFu); }, "entries cannot fit"},
        {"count above the table's entries", [](Bytes& b) { PutU32(b, 8, 3); }, "entry table is truncated (entry 2)"},
        {"count below the table's entries", [](Bytes& b) { PutU32(b, 8, 1); }, "bytes after its last entry"},
        {"damaged table", [](Bytes& b) { b[kFirstEntry + 2] = 'z'; }, "entry table is damaged"},
        {"payload past the end",
         [](Bytes& b) {
             PutU64(b, kFirstOffset, b.size() - 2);
             FixTableCrc(b);
         },
         "entry 'a1' lies past the end"},
        {"size that wraps around",
         [](Bytes& b) {
             PutU64(b, kFirstOffset + 8, ~std::uint64_t{0} - 4);
             FixTableCrc(b);
         },
         "entry 'a1' lies past the end"},
        {"payload inside the table",
         [](Bytes& b) {
             PutU64(b, kFirstOffset, 0);
             FixTableCrc(b);
         },
         "entry 'a1' lies past the end"},
        {"cut in the payloads", [](Bytes& b) { b.resize(b.size() - 1); }, "entry 'a2' lies past the end"},
        {"duplicate names",
         [](Bytes& b) {
             b[kSecondName + 1] = '1';
             FixTableCrc(b);
         },
         "duplicate entry name 'a1'"},
        {"wrong name length",
         [](Bytes& b) {
             b[kFirstEntry] = 0; // the name's bytes are then read as the type's length
             FixTableCrc(b);
         },
         "entry table is truncated (entry 0)"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes bytes = TwoEntryBundle();
        c.damage(bytes);

        EXPECT_EQ(AssetBundle::LoadFromMemory(bytes), nullptr);
        EXPECT_NE(AssetBundle::LastError().find(c.expected), std::string::npos) << AssetBundle::LastError();
        EXPECT_NE(AssetBundle::LastError().find("<memory>"), std::string::npos);

        const auto file = WriteFile("bad.bundle", bytes);
        EXPECT_EQ(AssetBundle::LoadFromFile(file), nullptr);
        EXPECT_NE(AssetBundle::LastError().find(file.string()), std::string::npos) << AssetBundle::LastError();
        EXPECT_NE(AssetBundle::LastError().find(c.expected), std::string::npos) << AssetBundle::LastError();
        EXPECT_TRUE(Logged(LogType::Error, c.expected));
        ClearLogs();
    }
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, ChecksTheWholeBundleCrcWhenOneIsGiven) {
    const Bytes bytes = SampleBundle();
    const std::uint32_t crc = engine::Crc32(bytes);
    const auto file = WriteFile("a.bundle", bytes);

    EXPECT_EQ(AssetBundle::LoadFromFile(file, crc + 1), nullptr);
    EXPECT_NE(AssetBundle::LastError().find(file.string() + ": CRC mismatch"), std::string::npos)
        << AssetBundle::LastError();
    EXPECT_EQ(AssetBundle::LoadFromMemory(bytes, crc ^ 0x80000000u), nullptr);
    EXPECT_EQ(AssetBundle::LoadFromStream(StringStream(bytes), crc + 7), nullptr);

    AssetBundle* bundle = AssetBundle::LoadFromFile(file, crc);
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(AssetBundle::LastError().empty());
}

TEST_F(AssetBundleTest, ReportsFilesThatCannotBeRead) {
    EXPECT_EQ(AssetBundle::LoadFromFile(folder.path() / "missing.bundle"), nullptr);
    EXPECT_NE(AssetBundle::LastError().find("missing.bundle: the file cannot be read"), std::string::npos);
    const auto file = WriteFile("a.bundle", SampleBundle());
    EXPECT_EQ(AssetBundle::LoadFromFile(file, 0, std::filesystem::file_size(file) + 1), nullptr);
    EXPECT_NE(AssetBundle::LastError().find("lies past the end of the file"), std::string::npos);
    EXPECT_EQ(AssetBundle::LoadFromStream(nullptr), nullptr);
}

// ---- identity, assets and unloading --------------------------------------------------------------------------

TEST_F(AssetBundleTest, LoadsABundleNameOnceAtATime) {
    const auto file = WriteFile("code.bundle", SampleBundle());
    AssetBundle* first = AssetBundle::LoadFromFile(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "code.bundle"); // no name in the header: the file's name

    EXPECT_EQ(AssetBundle::LoadFromFile(file), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "another AssetBundle with the same name 'code.bundle' is already loaded"));
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{first});

    // A header name identifies the bundle whatever it is read from; nameless memory bundles never clash.
    AssetBundle* named = AssetBundle::LoadFromMemory(SampleBundle("lua"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Name(), "lua");
    EXPECT_EQ(AssetBundle::LoadFromStream(StringStream(SampleBundle("lua"))), nullptr);
    AssetBundle* anon1 = AssetBundle::LoadFromMemory(SampleBundle());
    AssetBundle* anon2 = AssetBundle::LoadFromMemory(SampleBundle());
    EXPECT_NE(anon1, nullptr);
    EXPECT_NE(anon2, nullptr);

    first->Unload(true);
    EXPECT_NE(AssetBundle::LoadFromFile(file), nullptr); // free again after the unload
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 4u);
}

TEST_F(AssetBundleTest, CachesAssetsAndAnswersWrongTypesWithNull) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(SampleBundle());
    ASSERT_NE(bundle, nullptr);
    auto* text = bundle->LoadAsset<TextAsset>(kScript);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>(kScript), text);
    EXPECT_EQ(bundle->LoadAsset(kScript), text);

    EXPECT_EQ(bundle->LoadAsset<GameObject>(kScript), nullptr);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Assets/UI/Dialog.json"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("missing"), nullptr);
    EXPECT_FALSE(Logged(LogType::Error, "AssetBundle"));

    // One asset freed by the host (it keeps the bytes it copied) comes back fresh on the next load.
    Ref<TextAsset> ref(text);
    EXPECT_TRUE(bundle->UnloadAsset(text));
    EXPECT_EQ(ref, nullptr);
    EXPECT_FALSE(bundle->UnloadAsset(text));
    auto* again = bundle->LoadAsset<TextAsset>(kScript);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), kUtf8Text);

    // An asset destroyed by its user is read again, too.
    engine::Object::DestroyImmediate(again);
    auto* third = bundle->LoadAsset<TextAsset>(kScript);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->IsDestroyed());
}

TEST_F(AssetBundleTest, ReadsOtherTypesThroughRegisteredLoaders) {
    AssetBundleWriter writer;
    writer.AddEntry("Assets/Art/icon.png", "test.Blob", "PNG...");
    AssetBundle* bundle = AssetBundle::LoadFromMemory(writer.ToBytes());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset("Assets/Art/icon.png"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "no loader for the type 'test.Blob' of entry 'Assets/Art/icon.png'"));
    EXPECT_EQ(bundle->ReadBytes("Assets/Art/icon.png"), "PNG...");

    AssetBundle::RegisterLoader("test.Blob", engine::TypeOf<TextAsset>(),
                                [](std::string name, std::string payload, const std::string&) {
                                    return std::make_unique<TextAsset>(std::move(name), "blob:" + payload);
                                });
    auto* blob = bundle->LoadAsset<TextAsset>("Assets/Art/icon.png");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->text(), "blob:PNG...");
}

TEST_F(AssetBundleTest, ReportsATemplateThatDoesNotBuild) {
    AssetBundleWriter writer;
    writer.AddEntry("Assets/UI/Broken.json", AssetBundle::kTemplateType, R"({"object": )");
    AssetBundle* bundle = AssetBundle::LoadFromMemory(writer.ToBytes());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<GameObject>("Assets/UI/Broken.json"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "<memory>:Assets/UI/Broken.json: the template is not valid JSON"));
}

TEST_F(AssetBundleTest, UnloadFreesTheBundleAndOptionallyItsAssets) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(SampleBundle("a"));
    ASSERT_NE(bundle, nullptr);
    Ref<AssetBundle> bundleRef(bundle);
    Ref<TextAsset> text(bundle->LoadAsset<TextAsset>(kScript));
    Ref<GameObject> dialog(bundle->LoadAsset<GameObject>("Assets/UI/Dialog.json"));
    bundle->Unload(true);
    EXPECT_EQ(bundleRef, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(dialog, nullptr);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());

    // Unload(false): the assets outlive the bundle, so an instance can still be made from a template.
    bundle = AssetBundle::LoadFromMemory(SampleBundle("a"));
    ASSERT_NE(bundle, nullptr);
    text.Reset(bundle->LoadAsset<TextAsset>(kScript));
    dialog.Reset(bundle->LoadAsset<GameObject>("Assets/UI/Dialog.json"));
    bundle->Unload(false);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), kUtf8Text);
    ASSERT_NE(dialog, nullptr);
    GameObject* instance = engine::Instantiate(*dialog.Get());
    EXPECT_TRUE(instance->IsLive());
    AssetBundle::UnloadDetachedAssets();
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(dialog, nullptr);
    EXPECT_NE(instance->transform()->Find("Title"), nullptr); // the instance is its own copy

    // DestroyImmediate on a bundle unloads it.
    bundle = AssetBundle::LoadFromMemory(SampleBundle("a"));
    ASSERT_NE(bundle, nullptr);
    engine::Object::DestroyImmediate(bundle);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, UnloadAllAssetBundlesUnloadsEveryBundle) {
    AssetBundle* a = AssetBundle::LoadFromMemory(SampleBundle("a"));
    AssetBundle* b = AssetBundle::LoadFromMemory(SampleBundle("b"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Ref<TextAsset> kept(a->LoadAsset<TextAsset>(kScript));
    AssetBundle::UnloadAllAssetBundles(false);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_NE(kept, nullptr);
    AssetBundle::UnloadAllAssetBundles(true); // frees what the first call left
    EXPECT_EQ(kept, nullptr);
}

// ---- asynchronous loads --------------------------------------------------------------------------------------

TEST_F(AssetBundleTest, AsyncLoadsCompleteAtTheNextFrame) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(SampleBundle());
    ASSERT_NE(bundle, nullptr);
    auto request = bundle->LoadAssetAsync<TextAsset>(kScript);
    auto missing = bundle->LoadAssetAsync<TextAsset>("missing");
    auto wrongType = bundle->LoadAssetAsync<GameObject>(kScript);
    int completions = 0;
    request->completed.Add([&](engine::AsyncOperation* op) {
        ++completions;
        EXPECT_NE(static_cast<engine::AssetBundleRequest*>(op)->asset(), nullptr);
    });
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);

    RunFrames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(request->error().empty());
    EXPECT_EQ(request->asset(), bundle->LoadAsset<TextAsset>(kScript));
    EXPECT_TRUE(missing->isDone());
    EXPECT_NE(missing->error().find("no asset named 'missing'"), std::string::npos);
    EXPECT_TRUE(wrongType->isDone());
    EXPECT_NE(wrongType->error().find("not a engine.GameObject"), std::string::npos) << wrongType->error();
    RunFrames(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(AssetBundleTest, AsyncLoadFailsWhenTheBundleIsUnloadedFirst) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(SampleBundle());
    ASSERT_NE(bundle, nullptr);
    auto request = bundle->LoadAssetAsync<TextAsset>(kScript);
    bundle->Unload(true);
    RunFrames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);
    EXPECT_NE(request->error().find("unloaded before the asset"), std::string::npos);
}

TEST_F(AssetBundleTest, WriterRefusesEntriesTheFormatCannotHold) {
    AssetBundleWriter writer;
    writer.AddText("a", "x");
    EXPECT_THROW(writer.AddText("a", "y"), std::invalid_argument);
    EXPECT_THROW(writer.AddText("", "y"), std::invalid_argument);
    EXPECT_THROW(writer.AddText(std::string(fmt::kMaxStringLength + 1, 'n'), "y"), std::invalid_argument);
    EXPECT_THROW(writer.AddTemplate("t", nlohmann::json{{"objects", nlohmann::json::array()}}), std::invalid_argument);
    EXPECT_THROW(writer.AddEntry("b", "", "y"), std::invalid_argument);
    EXPECT_NO_THROW(writer.AddText(std::string(fmt::kMaxStringLength, 'n'), "y"));
    AssetBundle* bundle = AssetBundle::LoadFromMemory(writer.ToBytes());
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->Contains(std::string(fmt::kMaxStringLength, 'n')));
}

} // namespace
} // namespace engine_test
