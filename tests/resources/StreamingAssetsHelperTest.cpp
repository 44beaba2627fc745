/*
 * Checks how StreamingAssetsHelper answers whether a file is among the built-in ones, from a JSON
 * list in a temporary data folder. The list is read on the first query and kept in static state
 * until Reset, so a test has to write it before it asks. The same questions go through
 * GameQueryServices, whose static CompareFileCRC flag decides whether the checksum counts.
 */
#include "resources/StreamingAssetsHelper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "resources/GameQueryServices.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using VovavAzurav::GameQueryServices;
using VovavAzurav::StreamingAssetsHelper;

class StreamingAssetsHelperTest : public test_support::PlayerFixture {
protected:
    // The data folder is set before any query can read the list, and Reset drops a list that an
    // earlier test left behind.
    void SetUp() override {
        PlayerFixture::SetUp();
        SetDataFolder(folder.str());
        StreamingAssetsHelper::Reset();
    }
    // The flag and the cached list are static and would carry over into the next test, so both are
    // put back here.
    void TearDown() override {
        GameQueryServices::CompareFileCRC = false;
        StreamingAssetsHelper::Reset();
        PlayerFixture::TearDown();
    }
    void WriteList(const std::string& json) {
        folder.Write(std::filesystem::path("Resources") / assetpkg::BuildinFileManifest::kResourceFileName, json);
    }

    test_support::TempFolder folder;
};

TEST_F(StreamingAssetsHelperTest, AnswersFromTheBuiltInList) {
    // One file name appears twice in the same package with different checksums, and another is
    // listed only for a second package; the cases below rest on both.
    WriteList(R"({"BuildinFiles": [
        {"PackageName": "DefaultPackage", "FileName": "a_1.bundle", "FileCRC32": "0000000a"},
        {"PackageName": "DefaultPackage", "FileName": "a_1.bundle", "FileCRC32": "ffffffff"},
        {"PackageName": "Other", "FileName": "b_2.bundle", "FileCRC32": "0000000b"}]})");
    struct Case {
        const char* package;
        const char* file;
        const char* crc;
        bool compare;
        bool expected;
    };
    const Case cases[] = {
        {"DefaultPackage", "a_1.bundle", "whatever", false, true}, // without the check any checksum goes
        {"DefaultPackage", "a_1.bundle", "0000000a", true, true},  // the first listing of a name stands
        {"DefaultPackage", "a_1.bundle", "ffffffff", true, false},
        {"DefaultPackage", "b_2.bundle", "0000000b", false, false}, // listed for another package only
        {"Other", "b_2.bundle", "0000000B", true, false},           // ordinal comparison
        {"Missing", "a_1.bundle", "0000000a", false, false},
    };
    GameQueryServices query;
    for (const auto& c : cases) {
        GameQueryServices::CompareFileCRC = c.compare;
        // The helper and the query service must give the same answer in each case.
        EXPECT_EQ(StreamingAssetsHelper::FileExists(c.package, c.file, c.crc), c.expected)
            << c.package << " " << c.file << " " << c.crc << " " << c.compare;
        EXPECT_EQ(query.Query(c.package, c.file, c.crc), c.expected);
    }
}

TEST_F(StreamingAssetsHelperTest, AMissingListIsReadOnceAndAnswersFalse) {
    // Finding no list is remembered as well: the empty result stands until Reset.
    EXPECT_FALSE(StreamingAssetsHelper::FileExists("DefaultPackage", "a_1.bundle", ""));
    // Written after the first query: not looked for again.
    WriteList(R"({"BuildinFiles": [{"PackageName": "DefaultPackage", "FileName": "a_1.bundle", "FileCRC32": "1"}]})");
    EXPECT_FALSE(StreamingAssetsHelper::FileExists("DefaultPackage", "a_1.bundle", "1"));
    StreamingAssetsHelper::Reset();
    EXPECT_TRUE(StreamingAssetsHelper::FileExists("DefaultPackage", "a_1.bundle", "1"));
}

} // namespace
