#include "framework/utility/UtilityFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "engine/app/Application.h"
#include "tests/framework/utility/UtilityTestSupport.h"

namespace {

namespace File = VovavAzurav::Utility::File;
using utility_test::LogRecorder;
using utility_test::ReadAll;
using utility_test::TempFolder;
using VovavAzurav::VovavAzuravLogLevel;

struct SizeCase {
    int64_t count;
    const char* text;
};

TEST(UtilityFile, ByteLengthStringPicksTheUnitAndRoundsToTwoDecimals) {
    const SizeCase cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {-5, "-5 Bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1073741824, "1.00 GB"},
        {1099511627776, "1.00 TB"},
        {1125899906842624, "1.00 PB"},
        {1152921504606846976, "1.00 EB"},
        {std::numeric_limits<int64_t>::max(), "8.00 EB"},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(File::GetByteLengthString(c.count), c.text) << c.count;
}

TEST(UtilityFile, LengthStringStopsAtGigabytes) {
    const SizeCase cases[] = {
        {-1, "-1 Bytes"},     {1023, "1023 Bytes"},    {1024, "1.00 KB"},       {1536, "1.50 KB"},
        {1048576, "1.00 MB"}, {1073741824, "1.00 GB"}, {1610612736, "1.50 GB"}, {1099511627776, "1024.00 GB"},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(File::GetLengthString(c.count), c.text) << c.count;
}

TEST(UtilityFile, FormatDataTruncatesWithStrictThresholds) {
    const SizeCase cases[] = {
        {-1, "0B"},    {0, "0B"},           {1024, "1024B"},  {1025, "1KB"},
        {2047, "1KB"}, {1048576, "1024KB"}, {1048577, "1MB"}, {5 * 1048576 + 1, "5MB"},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(File::FormatData(c.count), c.text) << c.count;
}

TEST(UtilityFile, BinToUtf8DropsOnlyALeadingByteOrderMarkAndReplacesBadSequences) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string text;
    };
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, "A"},
        {{0x41}, "A"},
        {{}, ""},
        {{0xEF, 0xBB}, "\xEF\xBF\xBD"},                         // a cut-off sequence is one replacement character
        {{0xEF, 0xBB, 0xBF, 0xE4, 0xB8, 0xAD}, "\xE4\xB8\xAD"}, // 中
        {{0x41, 0xEF, 0xBB, 0xBF}, "A\xEF\xBB\xBF"},            // a mark further in is text
        {{0x41, 0xC3, 0x41},
         "A\xEF\xBF\xBD"
         "A"},
        {{0xC0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD"},                   // overlong form
        {{0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // UTF-16 surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(File::BinToUtf8(c.bytes), c.text);
}

TEST(UtilityFile, GetPathTurnsBackslashesIntoSlashesAndKeepsAbsence) {
    EXPECT_EQ(File::GetPath(std::string("C:\\a\\b/c")), "C:/a/b/c");
    EXPECT_EQ(File::GetPath(std::string()), "");
    EXPECT_EQ(File::GetPath(std::nullopt), std::nullopt);
}

TEST(UtilityFile, PersistentDataPlatformPathAppendsThePackedAssetsFolder) {
    const std::string saved = engine::Application::dataPath();
    engine::Application::SetDataPath("/app/base.apk");
    EXPECT_EQ(File::GetPersistentDataPlatformPath("Lua/Init.lua"), "/app/base.apk!assets/Lua/Init.lua");
    engine::Application::SetDataPath(saved);
}

class UtilityFileOnDisk : public ::testing::Test {
protected:
    TempFolder folder;
    LogRecorder log;
};

TEST_F(UtilityFileOnDisk, Md5IsLowerCaseHexOfTheWholeContent) {
    struct Case {
        std::string content;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string(200000, 'a'), "561b1994f6baacd6e5eaf4baaa12849f"}, // several read chunks
    };
    for (const Case& c : cases)
        EXPECT_EQ(File::Md5ByPathName(folder.Write("f", c.content)), c.digest);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(UtilityFileOnDisk, Md5HashesAReadOnlyFile) {
    const std::string path = folder.Write("locked.txt", "abc");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_EQ(File::Md5ByPathName(path), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(UtilityFileOnDisk, Md5OfAMissingFileOrAFolderLogsAndGivesError) {
    const std::string missing = folder / "missing.bin";
    for (const std::string& path : {missing, folder.Path().string()}) {
        const size_t before = log.Entries().size();
        EXPECT_EQ(File::Md5ByPathName(path), "Error") << path;
        ASSERT_EQ(log.Entries().size(), before + 1) << path;
        const auto& entry = log.Entries().back();
        EXPECT_EQ(entry.level, VovavAzuravLogLevel::Error);
        EXPECT_EQ(entry.message.rfind("to md5 fail,error:", 0), 0u) << entry.message;
        EXPECT_NE(entry.message.find(path), std::string::npos) << entry.message;
    }
}

TEST_F(UtilityFileOnDisk, CreateFileWithoutItsFolderLogsAndCreatesNothing) {
    const std::string missingFolder = folder / "no/such";
    const std::string path = missingFolder + "/f.txt";
    EXPECT_FALSE(File::CreateFile(path, false));
    EXPECT_FALSE(File::CreateFile(path, "line", false));
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.level, VovavAzuravLogLevel::Error);
        EXPECT_EQ(entry.message, "文件夹不存在 Path=" + missingFolder);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

TEST_F(UtilityFileOnDisk, CreateFileMakesFoldersAndLeavesAnExistingFileAlone) {
    const std::string path = folder / "a/b/new.txt";
    EXPECT_TRUE(File::CreateFile(path, true));
    EXPECT_EQ(File::GetFileSize(path), 0);

    const std::string existing = folder.Write("kept.txt", "content");
    EXPECT_TRUE(File::CreateFile(existing, false));
    EXPECT_EQ(ReadAll(existing), "content");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(UtilityFileOnDisk, CreateFileWithInfoAppendsOneLinePerCall) {
    const std::string path = folder / "logs/out.txt";
    EXPECT_TRUE(File::CreateFile(path, "第一", true));
    EXPECT_TRUE(File::CreateFile(path, "second", false));
    EXPECT_EQ(ReadAll(path), "第一\nsecond\n");
}

TEST_F(UtilityFileOnDisk, CreateFileOnAFolderPathRaises) {
    EXPECT_THROW(File::CreateFile(folder.Path().string() + "/", "x", false), std::filesystem::filesystem_error);
}

TEST_F(UtilityFileOnDisk, FileSizeIsTheLengthAndAMissingFileRaises) {
    EXPECT_EQ(File::GetFileSize(folder.Write("five", "12345")), 5);
    EXPECT_THROW(File::GetFileSize(folder / "missing"), std::filesystem::filesystem_error);
    EXPECT_THROW(File::GetFileSize(folder.Path().string()), std::filesystem::filesystem_error);
}

} // namespace
