/*
 * Tests the settings helper against a real file: loading, saving through a .tmp file that is then
 * renamed, and setting damaged files aside as .bad. Helpers made in one test share the file path
 * but not their stores, so a second helper plays the next start of the game. Expected file
 * contents are mostly spelled as hex text, and warnings are searched in the captured log.
 */
#include "framework/setting/DefaultSettingHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "tests/framework/setting/SettingFileFixture.h"
#include "tests/framework/setting/SettingTestSupport.h"

namespace VovavAzurav {
// Stops where a crash between the written temporary file and the rename would stop.
class CrashBeforeRenameHelper : public DefaultSettingHelper {
    ENGINE_TYPE(CrashBeforeRenameHelper)
protected:
    // Throws a standard exception and not a framework one, so Save has to catch that kind too.
    void ReplaceSettingFile(const std::string&, const std::string&) override { throw std::runtime_error("power lost"); }
};
ENGINE_REGISTER_TYPE(VovavAzurav::CrashBeforeRenameHelper, "VovavAzurav.CrashBeforeRenameHelper",
                     VovavAzurav::DefaultSettingHelper)
} // namespace VovavAzurav

namespace {

using namespace VovavAzurav;
using engine::LogType;
using framework_test::WarningLine;
using setting_test::Hex;
using setting_test::HexOf;
using setting_test::ToHex;

class DefaultSettingHelperTest : public setting_test::SettingFileFixture {
protected:
    template <class T = DefaultSettingHelper> T* MakeHelper() {
        return engine::GameObject::Create("helper")->AddComponent<T>();
    }
};

// One pair, Debugger.Icon.X with "10". 0F is the key's length, 15 bytes, and has to change with
// the key.
const std::string OneSetting = "42 52 53 00 01 0F " + HexOf("Debugger.Icon.X") + " 02 31 30";

TEST_F(DefaultSettingHelperTest, FirstStartHasNoFileAndTheFirstSaveWritesAnEmptyStore) {
    auto* helper = MakeHelper();
    EXPECT_EQ(helper->FilePath(), FilePath());
    // A missing file counts as success without a warning.
    EXPECT_TRUE(helper->Load());
    EXPECT_EQ(helper->Count(), 0);
    EXPECT_TRUE(Messages(LogType::Warning).empty());
    EXPECT_TRUE(helper->Save());
    // An absent file gives empty text, which fails the comparison, so even an empty store has to
    // be written.
    EXPECT_EQ(ToHex(ReadFile().value_or("")), "42 52 53 00 00");
    EXPECT_FALSE(std::filesystem::exists(FilePath(".tmp")));
}

TEST_F(DefaultSettingHelperTest, SavesAndLoadsThroughTheFile) {
    auto* writer = MakeHelper();
    writer->SetFloat("Debugger.Window.Scale", 1.25f);
    writer->SetBool("Debugger.Console.LockScroll", true);
    writer->SetString("Ключ", "значение");
    ASSERT_TRUE(writer->Save());

    auto* reader = MakeHelper();
    // Load has to drop this entry, or the stores compared below would differ.
    reader->SetString("unsaved", "x");
    ASSERT_TRUE(reader->Load());
    EXPECT_EQ(reader->Setting().Settings(), writer->Setting().Settings());
    EXPECT_FLOAT_EQ(reader->GetFloat("Debugger.Window.Scale"), 1.25f);
    EXPECT_TRUE(reader->GetBool("Debugger.Console.LockScroll"));
    EXPECT_EQ(reader->GetString("Ключ", ""), "значение");
}

TEST_F(DefaultSettingHelperTest, DamagedFilesWarnKeepWhatWasReadAndAreKeptAside) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string warning;
        int kept;
    };
    // A complete pair, key "a" and value "1", that has to survive damage behind it.
    const std::string a = "01 61 01 31 ";
    // kept is -1 when the store must stay as it was, else the number of pairs read before the
    // damage. FF FF FF 7F is four groups of seven one-bits, 268435455, with a single byte behind
    // it. The last two cases promise two pairs and hold one whole pair.
    const Case cases[] = {
        {"other header", "42 52 58 00 00", "Header is invalid, need 'BRS', current 'BRX'.", -1},
        {"other version", "42 52 53 02 00", "Deserialize callback '2' is not exist.", -1},
        {"length beyond the end", "42 52 53 00 02 " + a + "FF FF FF 7F 62",
         "String length '268435455' is invalid, only 1 bytes left.", 1},
        {"short pair", "42 52 53 00 02 " + a + "01", "Load settings failure with exception", 1},
    };
    for (const auto& c : cases) {
        // Otherwise a warning from the previous case could satisfy this one.
        lines.clear();
        WriteFile(Hex(c.bytes));
        auto* helper = MakeHelper();
        helper->SetString("before", "1");
        EXPECT_FALSE(helper->Load()) << c.name;
        EXPECT_TRUE(LoggedContaining(LogType::Warning, c.warning)) << c.name;
        EXPECT_TRUE(LoggedContaining(LogType::Warning, "Damaged settings file is kept as '" + FilePath(".bad") + "'."))
            << c.name;
        EXPECT_EQ(ReadFile(".bad"), Hex(c.bytes)) << c.name;
        if (c.kept < 0) {
            EXPECT_TRUE(helper->HasSetting("before")) << c.name; // header or version: store untouched
        } else {
            // One entry means that "before" is gone: past header and version, the old store gives
            // way to what was read.
            EXPECT_EQ(helper->Count(), c.kept) << c.name;
            EXPECT_EQ(helper->GetString("a", ""), "1") << c.name;
        }
        // The next save replaces the file; the damaged one stays aside.
        EXPECT_TRUE(helper->Save()) << c.name;
        EXPECT_EQ(ReadFile().value_or("").substr(0, 4), Hex("42 52 53 00")) << c.name;
        EXPECT_EQ(ReadFile(".bad"), Hex(c.bytes)) << c.name;
    }
}

TEST_F(DefaultSettingHelperTest, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    WriteFile(Hex(OneSetting));
    auto* helper = MakeHelper<CrashBeforeRenameHelper>();
    ASSERT_TRUE(helper->Load());
    helper->SetString("Debugger.Icon.X", "999");
    helper->SetString("Debugger.Icon.Y", "5");
    EXPECT_FALSE(helper->Save());
    EXPECT_TRUE(LoggedContaining(LogType::Warning, "Save settings failure with exception"));
    EXPECT_TRUE(LoggedContaining(LogType::Warning, "power lost"));
    EXPECT_EQ(ToHex(ReadFile().value_or("")), OneSetting);

    // A temporary file a real crash left behind is neither read nor in the way.
    WriteFile("partial", ".tmp");
    auto* fresh = MakeHelper();
    ASSERT_TRUE(fresh->Load());
    EXPECT_EQ(fresh->GetString("Debugger.Icon.X", ""), "10");
    fresh->SetString("Debugger.Icon.X", "11");
    EXPECT_TRUE(fresh->Save());
    // Debugger.Icon.Y was set before the failed save, so finding one entry shows that it did not
    // reach the file.
    EXPECT_EQ(fresh->Count(), 1);
    EXPECT_FALSE(std::filesystem::exists(FilePath(".tmp")));
}

TEST_F(DefaultSettingHelperTest, AFailedTemporaryWriteLeavesTheOldFile) {
    WriteFile(Hex(OneSetting));
    // A directory at that path cannot be opened as a file for writing.
    std::filesystem::create_directories(FilePath(".tmp")); // stands in for a full or read-only disk
    auto* helper = MakeHelper();
    ASSERT_TRUE(helper->Load());
    // Makes the store differ from the file, so a save that got through would show.
    helper->RemoveAllSettings();
    EXPECT_FALSE(helper->Save());
    EXPECT_TRUE(LoggedContaining(LogType::Warning, "Save settings failure with exception"));
    EXPECT_EQ(ToHex(ReadFile().value_or("")), OneSetting);
}

TEST_F(DefaultSettingHelperTest, ObjectsTravelAsJsonText) {
    auto* helper = MakeHelper();
    helper->SetObject("list", std::vector<int>{1, 2, 3});
    // The list is stored as compact JSON in an ordinary string setting, so GetString sees the same
    // entry.
    EXPECT_EQ(helper->GetString("list", ""), "[1,2,3]");
    EXPECT_EQ(helper->GetObject<std::vector<int>>("list"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(helper->GetObject<std::vector<int>>("absent", {7}), std::vector<int>{7});
}

} // namespace
