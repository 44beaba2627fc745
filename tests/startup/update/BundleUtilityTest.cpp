/*
 * Checks BundleUtility from its plain helpers up to the calls with visible side effects: size
 * texts, MD5 digests, directory creation and platform names, then settings loading and the error
 * dialog. The helpers run as bare tests, while the last two go through UpdateFixture, whose
 * captured logs and message boxes they inspect. The hash tests build on one another: literal
 * digests pin the in-memory overload, which then serves as the reference for files and streams.
 * SampleSettings with its from_json is the probe type that shows which fields a load has touched.
 */
#include "startup/update/BundleUtility.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "tests/startup/update/UpdateFixture.h"
#include "tests/support/TempFolder.h"

namespace update_test {

// A settings type as LoadSettingsObjectWithJson expects: from_json assigns only the keys present.
struct SampleSettings {
    // None of the three defaults equals a zeroed member ("", 0, false), so a kept default can be
    // told from a blank object.
    std::string name = "default";
    int count = 7;
    bool flag = true;
};

// Keys are applied in this order, and get_to throws on a value of the wrong kind. With {"name":
// "mine", "count": "many"} the name is already "mine" when the exception leaves, so s must not be
// used after a failure.
void from_json(const nlohmann::json& j, SampleSettings& s) {
    if (j.contains("name")) j.at("name").get_to(s.name);
    if (j.contains("count")) j.at("count").get_to(s.count);
    if (j.contains("flag")) j.at("flag").get_to(s.flag);
}

namespace {

using engine::LogType;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Not a multiple of the hash block, so the last block is a short one.
std::string LargeContent() {
    // Running numbers make the blocks differ, so hashing a block twice or out of order changes the
    // digest. The size is tested before each append, so the text overshoots the limit by less than
    // one number and its comma.
    std::string text;
    for (int i = 0; text.size() < 3 * BundleUtility::kHashBlockSize + 123; ++i)
        text += std::to_string(i) + ",";
    return text;
}

// The digests of no bytes and of "abc" are written out, so that the hash is compared with
// something other than its own output.
constexpr const char* kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";
constexpr const char* kAbcMd5 = "900150983cd24fb0d6963f7d28e17f72";

TEST(BundleUtility, FormatBytesUsesTheLargestUnitReached) {
    struct Case {
        // The last two sizes need more than 32 bits, and braces refuse a narrowing constant, so
        // the table compiles only where long has 64.
        long bytes;
        const char* text;
    };
    // Units step by 1024 and trailing zeros are dropped: 1536 / 1024 gives "1.5 KB". The unit is
    // settled before rounding, and GB is the last one, so 1024 of them stay "1024 GB".
    const Case cases[] = {
        {0, "0 B"},
        {-1, "0 B"},
        {-1048576, "0 B"},
        {1, "1 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1500000, "1.43 MB"}, // 1.430511...: two decimals at most
        {1048575, "1024 KB"}, // 1023.999...: rounds up within its unit
        {1048576, "1 MB"},
        {1073741824, "1 GB"},
        {5LL * 1073741824 + 536870912, "5.5 GB"},
        {1099511627776, "1024 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BundleUtility::FormatBytes(c.bytes), c.text) << c.bytes;
}

TEST(BundleUtility, HashesAreLowerCaseHexMd5) {
    // 0x00 and 0x0f would lose a digit if bytes were not padded to two; 0xa0 and 0xff show the
    // case of the letters.
    const std::uint8_t raw[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(BundleUtility::ToHash(raw), "000fa0ff");
    EXPECT_EQ(BundleUtility::ToHash({}), "");
    EXPECT_EQ(BundleUtility::ComputeHash(Bytes("")), kEmptyMd5);
    EXPECT_EQ(BundleUtility::ComputeHash(Bytes("abc")), kAbcMd5);
}

TEST(BundleUtility, AFileHashesLikeItsBytesAndAnAbsentFileGivesEmptyText) {
    test_support::TempFolder folder;
    const std::string content = LargeContent();
    const std::string file = folder.Write("data.bin", content).string();
    // A std::string argument is taken as a path, not as content; content has to go in as bytes.
    EXPECT_EQ(BundleUtility::ComputeHash(file), BundleUtility::ComputeHash(Bytes(content)));
    // An existing empty file has a real digest, while "" means that nothing could be hashed.
    // Callers can tell the two apart.
    EXPECT_EQ(BundleUtility::ComputeHash(folder.Write("empty.bin", "").string()), kEmptyMd5);
    EXPECT_EQ(BundleUtility::ComputeHash((folder.path() / "absent.bin").string()), "");
    EXPECT_EQ(BundleUtility::ComputeHash(folder.str()), ""); // a folder has no content to hash
}

TEST(BundleUtility, AStreamHashesFromItsPositionToItsEnd) {
    const std::string content = LargeContent();
    std::istringstream whole(content);
    EXPECT_EQ(BundleUtility::ComputeHash(whole), BundleUtility::ComputeHash(Bytes(content)));

    std::istringstream prefixed("xyzabc");
    prefixed.seekg(3);
    EXPECT_EQ(BundleUtility::ComputeHash(prefixed), kAbcMd5);

    // Seeking to the end leaves the stream usable with nothing left to read, which counts as empty
    // content and not as a failure.
    std::istringstream consumed("abc");
    consumed.seekg(0, std::ios::end);
    EXPECT_EQ(BundleUtility::ComputeHash(consumed), kEmptyMd5);
}

TEST(BundleUtility, CreateDirectoryIfNecessaryMakesTheDirectoryPartOnly) {
    test_support::TempFolder folder;
    // Neither "a" nor "b" exists yet, so a single call has to create both levels.
    const std::filesystem::path file = folder.path() / "a" / "b" / "c.txt";
    BundleUtility::CreateDirectoryIfNecessary(file.string());
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "a" / "b"));
    EXPECT_FALSE(std::filesystem::exists(file));
    BundleUtility::CreateDirectoryIfNecessary(file.string()); // already there
    EXPECT_NO_THROW(BundleUtility::CreateDirectoryIfNecessary("no-directory-part.txt"));
    EXPECT_NO_THROW(BundleUtility::CreateDirectoryIfNecessary(""));
}

TEST(BundleUtility, GetPlatformNameFollowsTheRunningPlatform) {
    struct Case {
        engine::RuntimePlatform platform;
        const char* name;
    };
    const Case cases[] = {
        {engine::RuntimePlatform::Android, "Android"},          {engine::RuntimePlatform::IPhonePlayer, "iOS"},
        {engine::RuntimePlatform::WebGLPlayer, "WebGL"},        {engine::RuntimePlatform::LinuxPlayer, "Nonsupport"},
        {engine::RuntimePlatform::WindowsEditor, "Nonsupport"},
    };
    for (const Case& c : cases) {
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(BundleUtility::GetPlatformName(), c.name);
    }
    // The platform is application-wide and no fixture restores it here. The loop uses EXPECT, so
    // this line is reached even after a mismatch.
    engine::Application::ResetSettings();
}

class BundleUtilitySettingsTest : public UpdateFixture {
protected:
    test_support::TempFolder folder;
    std::string File() const { return (folder.path() / "settings.json").string(); }
    // The suffix follows the full name, extension included: settings.json becomes
    // settings.json.bad.
    std::string Aside() const { return File() + BundleUtility::kBadSettingsSuffix; }
};

TEST_F(BundleUtilitySettingsTest, AnAbsentFileGivesTheDefaultsAndCreatesNothing) {
    const auto s = BundleUtility::LoadSettingsObjectWithJson<SampleSettings>(File());
    EXPECT_EQ(s.name, "default");
    EXPECT_EQ(s.count, 7);
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_FALSE(Logged(LogType::Error, ""));
}

TEST_F(BundleUtilitySettingsTest, TheFileOverwritesOnlyTheFieldsItHolds) {
    folder.Write("settings.json", R"({"count": 42, "unknown": 1})");
    const auto s = BundleUtility::LoadSettingsObjectWithJson<SampleSettings>(File());
    EXPECT_EQ(s.count, 42);
    EXPECT_EQ(s.name, "default");
    EXPECT_TRUE(s.flag);
    // Only an unreadable file is moved; a good one stays where it is.
    EXPECT_TRUE(std::filesystem::exists(File()));
}

// A settings file that cannot be read is the user's data: it is kept aside, never deleted, and the
// defaults come back whole even when part of the file was applied before the failure.
TEST_F(BundleUtilitySettingsTest, AnUnreadableFileIsKeptAsideAndTheDefaultsAreReturned) {
    struct Case {
        const char* what;
        const char* content;
    };
    // The array is the subtle case: contains() is false for anything but an object, so from_json
    // would accept it without throwing, and the refusal has to come from the loader.
    const Case cases[] = {
        {"broken JSON", R"({"name": "mine", "count": )"},
        {"a field of the wrong kind after a good one", R"({"name": "mine", "count": "many"})"},
        {"not an object", R"([1, 2, 3])"},
    };
    // With this file in the way, the first case also proves that an older aside copy is replaced;
    // each later case replaces the one before it.
    folder.Write("settings.json.bad", "an older bad file");
    for (const Case& c : cases) {
        ClearLogs();
        folder.Write("settings.json", c.content);
        const auto s = BundleUtility::LoadSettingsObjectWithJson<SampleSettings>(File());
        EXPECT_EQ(s.name, "default") << c.what;
        EXPECT_EQ(s.count, 7) << c.what;
        EXPECT_FALSE(std::filesystem::exists(File())) << c.what;
        EXPECT_EQ(folder.Read("settings.json.bad"), std::string(c.content)) << c.what;
        EXPECT_TRUE(Logged(LogType::Error, "Can not load the settings file '" + File() + "'")) << c.what;
        EXPECT_TRUE(Logged(LogType::Error, "kept as '" + Aside() + "'")) << c.what;
    }
}

TEST_F(BundleUtilitySettingsTest, HandleErrorShowsAnUntitledDialogWhoseButtonsCallBack) {
    std::vector<std::string> calls;
    BundleUtility::HandleError(
        "连接服务器失败,请重试", "重试", "退出", [&] { calls.push_back("ok"); }, [&] { calls.push_back("no"); });
    ASSERT_EQ(MessageBox::Showed().size(), 1u);
    MessageBox* box = MessageBox::Showed().front();
    EXPECT_EQ(TextAt(box, "BG/Title/label_title")->text(), "");
    EXPECT_EQ(TextAt(box, "BG/label_des")->text(), "连接服务器失败,请重试");
    EXPECT_EQ(TextAt(box, "BG/btn_yes/text")->text(), "重试");
    EXPECT_EQ(TextAt(box, "BG/btn_no/text")->text(), "退出");
    ClickOk(box);

    BundleUtility::HandleError(
        "again", "重试", "退出", [&] { calls.push_back("ok2"); }, [&] { calls.push_back("no2"); });
    // front() is the second dialog only because the click above took the first one off the shown
    // list.
    ClickNo(MessageBox::Showed().front());
    BundleUtility::HandleError("no callbacks", "a", "b", nullptr, nullptr);
    EXPECT_TRUE(ClickOk(MessageBox::Showed().front()));
    // Each click runs one callback of its own dialog: "no" and "ok2" are absent, and the dialog
    // with null callbacks adds nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"ok", "no2"}));
}

} // namespace
} // namespace update_test
