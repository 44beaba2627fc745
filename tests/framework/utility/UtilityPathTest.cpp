/*
 * Checks the rewriting of path text and the removal of empty folder trees. The text tests need no
 * disk, while the fixture builds real folders under a temporary root, calls RemoveEmptyDirectory
 * on one of them and then looks at what is left. True means the given folder itself is gone. False
 * covers a folder that had to stay, even if branches below it were removed, as well as a missing
 * folder or a plain file.
 */
#include "framework/utility/UtilityPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/base/VovavAzuravException.h"
#include "tests/framework/utility/UtilityTestSupport.h"

namespace {

namespace Path = VovavAzurav::Utility::Path;
namespace fs = std::filesystem;
using utility_test::TempFolder;

TEST(UtilityPath, RegularPathTurnsBackslashesIntoSlashes) {
    EXPECT_EQ(Path::GetRegularPath(std::string("C:\\data\\x/y")), "C:/data/x/y");
    EXPECT_EQ(Path::GetRegularPath(std::string("/already/regular")), "/already/regular");
    // An absent path stays absent and does not turn into an empty string.
    EXPECT_EQ(Path::GetRegularPath(std::nullopt), std::nullopt);
}

TEST(UtilityPath, RemotePathPrefixesLocalPathsWithOneFileScheme) {
    struct Case {
        const char* path;
        const char* remote;
    };
    // A leading slash is not doubled: "/data/app/x" and "a/b" both end up with three slashes after
    // "file:". The colon of a drive such as C: must not be taken for a URL scheme.
    const Case cases[] = {
        {"/data/app/x", "file:///data/app/x"},
        {"a/b", "file:///a/b"},
        {"C:\\a\\b", "file:///C:/a/b"},
        {"", "file:///"},
        {"http://host\\dir\\f.txt", "http://host/dir/f.txt"}, // a URL only gets its slashes
        {"jar:file:///base.apk!/assets/x", "jar:file:///base.apk!/assets/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Path::GetRemotePath(std::string(c.path)), c.remote) << c.path;
    EXPECT_EQ(Path::GetRemotePath(std::nullopt), std::nullopt);
}

class UtilityPathOnDisk : public ::testing::Test {
protected:
    void MakeFolders(std::initializer_list<const char*> relatives) {
        // Parents are made as well, so "root/a/b/c" alone gives four folders.
        for (const char* relative : relatives)
            fs::create_directories(folder.Path() / relative);
    }
    TempFolder folder;
};

TEST_F(UtilityPathOnDisk, RemovesATreeOfEmptyFoldersEntirely) {
    MakeFolders({"root/a/b/c", "root/d", "root/e/f"});
    // The tree has to go from the deepest folder up, since root/a becomes empty once b and c are
    // gone.
    EXPECT_TRUE(Path::RemoveEmptyDirectory(folder / "root"));
    EXPECT_FALSE(fs::exists(folder / "root"));
}

TEST_F(UtilityPathOnDisk, KeepsTheFoldersAboveAFileAndRemovesEveryEmptyBranch) {
    MakeFolders({"root/a/b/empty", "root/a/c", "root/d/e"});
    folder.Write("root/a/b/kept.txt", "x");
    // The file holds b, a and root in place, but the search must still go on to their other
    // children.
    EXPECT_FALSE(Path::RemoveEmptyDirectory(folder / "root"));
    EXPECT_TRUE(fs::exists(folder / "root/a/b/kept.txt"));
    EXPECT_FALSE(fs::exists(folder / "root/a/b/empty"));
    EXPECT_FALSE(fs::exists(folder / "root/a/c"));
    EXPECT_FALSE(fs::exists(folder / "root/d"));
}

TEST_F(UtilityPathOnDisk, NeverFollowsALinkedFolder) {
    // The target holds nothing but empty folders, so a walk through the link would delete them.
    // Their survival shows that the link was not followed.
    MakeFolders({"outside/empty/inner", "root/sub"});
    fs::create_directory_symlink(folder.Path() / "outside", folder.Path() / "root/link");
    EXPECT_FALSE(Path::RemoveEmptyDirectory(folder / "root"));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "root/link")); // the link is an entry that stays
    EXPECT_TRUE(fs::exists(folder / "outside/empty/inner"));
    EXPECT_FALSE(fs::exists(folder / "root/sub"));

    // Given the link itself, nothing behind it is touched either.
    EXPECT_FALSE(Path::RemoveEmptyDirectory(folder / "root/link"));
    EXPECT_TRUE(fs::exists(folder / "outside/empty/inner"));
}

TEST_F(UtilityPathOnDisk, AMissingFolderOrAFileGivesFalse) {
    EXPECT_FALSE(Path::RemoveEmptyDirectory(folder / "missing"));
    EXPECT_FALSE(Path::RemoveEmptyDirectory(folder.Write("file.txt", "x")));
    EXPECT_TRUE(fs::exists(folder / "file.txt"));
}

TEST(UtilityPath, AnEmptyDirectoryNameRaises) {
    // The message is compared too, which EXPECT_THROW would not do.
    try {
        Path::RemoveEmptyDirectory("");
        FAIL() << "no exception";
    } catch (const VovavAzurav::VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Directory name is invalid.");
    }
}

} // namespace
