/*
 * Checks the key-value store behind PlayerPrefs, both in memory and in its JSON file. Each test
 * points the persistent folder at a temporary one. Values change in memory first and reach the
 * file through Save or a quit; Unload drops the memory copy, so the next access has to read the
 * file again. That makes Save, Unload, then read the pattern for proving that something was
 * persisted.
 */
#include "engine/app/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace engine_test {
namespace {

using engine::PlayerPrefs;

constexpr const char* kFileName = "PlayerPrefs.json";

class PlayerPrefsTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SetPersistentFolder(folder.str());
    }
    test_support::TempFolder folder;
};

TEST_F(PlayerPrefsTest, ValuesArePersistedToTheFileAndReadBackAfterUnload) {
    PlayerPrefs::SetString("name", "Ærøskøbing 東京");
    PlayerPrefs::SetInt("level", -42);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("empty", "");
    EXPECT_FALSE(folder.Read(kFileName).has_value()); // nothing is written before Save
    PlayerPrefs::Save();
    ASSERT_TRUE(folder.Read(kFileName).has_value());
    // No temporary file may remain beside the store once Save has returned.
    EXPECT_FALSE(folder.Read(std::string(kFileName) + ".tmp").has_value());

    PlayerPrefs::Unload();
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ærøskøbing 東京");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), -42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "fallback"), "");
}

TEST_F(PlayerPrefsTest, MissingOrOtherKindGivesTheDefault) {
    PlayerPrefs::SetInt("number", 3);
    struct Case {
        const char* key;
        const char* expectedString;
        int expectedInt;
    };
    // A stored value is not converted to another kind: the integer 3 read as a string gives "d",
    // and read as a float further down gives 1.5, not 3.
    for (const Case& c : {Case{"absent", "d", 9}, Case{"number", "d", 3}}) {
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "d"), c.expectedString) << c.key;
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 9), c.expectedInt) << c.key;
    }
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("number", 1.5f), 1.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
}

TEST_F(PlayerPrefsTest, DeletedKeysStayDeletedAfterSave) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    // The deletion is saved over a file that still holds the key, so Save has to write the store
    // as it now stands and not merge into the old content.
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::Save();
    PlayerPrefs::Unload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Unload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, QuitSavesTheStore) {
    PlayerPrefs::SetString("saved", "on quit");
    engine::Application::Quit();
    // The request alone saves nothing here; the store is written while the player carries out the
    // quit in this frame.
    RunFrames(1);
    PlayerPrefs::Unload();
    EXPECT_EQ(PlayerPrefs::GetString("saved"), "on quit");
}

TEST_F(PlayerPrefsTest, DamagedFileIsIgnoredWithAWarning) {
    // The first content is not JSON at all, while the second is valid JSON of the wrong shape, an
    // array instead of an object.
    for (const char* content : {"{ broken", "[1, 2]"}) {
        folder.Write(kFileName, content);
        PlayerPrefs::Unload();
        // Loading happens on the first access after Unload, so clearing the logs here ties the
        // warning to the GetInt below.
        ClearLogs();
        EXPECT_EQ(PlayerPrefs::GetInt("anything", 5), 5) << content;
        EXPECT_TRUE(Logged(engine::LogType::Warning, "is damaged and was ignored")) << content;
        // A damaged file must not block later writes: Save replaces it, and the new value survives
        // a reload.
        PlayerPrefs::SetInt("fresh", 1);
        PlayerPrefs::Save();
        PlayerPrefs::Unload();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1) << content;
    }
}

TEST_F(PlayerPrefsTest, TextThatIsNotUtf8DoesNotLoseTheStore) {
    PlayerPrefs::SetInt("kept", 7);
    // The byte 0xFF cannot occur in UTF-8. The literal is split because a following "b" would
    // otherwise be read as another hex digit of the escape.
    PlayerPrefs::SetString("bytes", std::string("a\xff"
                                                "b"));
    PlayerPrefs::Save();
    PlayerPrefs::Unload();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 7);
    EXPECT_TRUE(PlayerPrefs::HasKey("bytes"));
}

TEST_F(PlayerPrefsTest, LogListenerMayUseTheStoreWhileItWarns) {
    folder.Write(kFileName, "{ broken");
    PlayerPrefs::Unload();
    // Starting at -1 tells a listener that was not called apart from one that read the default 0.
    int seen = -1;
    const auto handle = engine::Application::logMessageReceived().Add(
        [&](const std::string&, const std::string&, engine::LogType) { seen = PlayerPrefs::GetInt("x", 0); });
    PlayerPrefs::SetInt("x", 4);
    engine::Application::logMessageReceived().Remove(handle);
    EXPECT_EQ(seen, 4); // the warning is raised once the store is consistent and unlocked
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 4);
}

} // namespace
} // namespace engine_test
