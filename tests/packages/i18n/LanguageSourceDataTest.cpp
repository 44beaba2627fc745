/*
 * Imports small CSV texts into a language source and reads back its languages, terms and
 * translations. ImportCsv returns an error text that is empty on success, so the tests assert on
 * that before they look at the data. Most tests use a source on its own; the last one joins it to
 * the manager, whose list of sources is static, and relies on the end of the source's life to
 * empty that list again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "packages/i18n/LanguageSourceData.h"
#include "packages/i18n/LocalizationManager.h"

namespace {

using i18n::ImportMode;
using i18n::LanguageSourceData;
using Names = std::vector<std::string>;

// Two note columns stand between the key and the languages, so an import that took every column
// after the key for a language would fail. The Desc cell of the second term is empty.
constexpr const char* kBase = "Key,Type,Desc,English,Chinese\n"
                              "hello,Text,greeting,Hello,\xE4\xBD\xA0\xE5\xA5\xBD\n"
                              "bye,Text,,Bye,\xE5\x86\x8D\xE8\xA7\x81\n";

// Turns a missing translation into visible text, so that it cannot be mistaken for an empty
// translation and a failed comparison prints something readable.
std::string Translation(const LanguageSourceData& data, const std::string& term, const std::string& language) {
    return data.GetTranslation(term, language).value_or("<none>");
}

TEST(LanguageSourceData, ImportReadsLanguageColumnsAndSkipsNoteColumns) {
    LanguageSourceData data;
    ASSERT_EQ(data.ImportCsv("", kBase, ImportMode::Merge), "");
    EXPECT_EQ(data.GetLanguages(), (Names{"English", "Chinese"}));
    EXPECT_EQ(data.GetTermsList(), (Names{"hello", "bye"}));
    EXPECT_EQ(Translation(data, "hello", "Chinese"), "\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(Translation(data, "bye", "English"), "Bye");
    EXPECT_FALSE(data.HasLanguage("Type"));
    EXPECT_FALSE(data.HasLanguage("Desc"));
    // An unknown term and an unknown language both give no value, which callers can tell from an
    // empty text.
    EXPECT_EQ(data.GetTranslation("missing", "English"), std::nullopt);
    EXPECT_EQ(data.GetTranslation("hello", "French"), std::nullopt);
}

TEST(LanguageSourceData, MergeAddsAndUpdatesButKeepsWhatTheTextDoesNotCover) {
    LanguageSourceData data;
    ASSERT_EQ(data.ImportCsv("", kBase, ImportMode::Merge), "");
    // A new language first, an updated cell, an empty cell and a new term.
    ASSERT_EQ(data.ImportCsv("",
                             "Key,Japanese,English\n"
                             "hello,\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF,Hi\n"
                             "bye,,\n"
                             "new,\xE6\x96\xB0,New\n",
                             ImportMode::Merge),
              "");
    // Japanese is the first language of the second text but is added at the end. Known languages
    // keep their places, and cells are matched to them by header name.
    EXPECT_EQ(data.GetLanguages(), (Names{"English", "Chinese", "Japanese"}));
    EXPECT_EQ(data.GetTermsList(), (Names{"hello", "bye", "new"}));
    EXPECT_EQ(Translation(data, "hello", "English"), "Hi");
    EXPECT_EQ(Translation(data, "hello", "Chinese"), "\xE4\xBD\xA0\xE5\xA5\xBD");
    // The empty cell of the second text counts as not covered and does not erase the earlier
    // translation.
    EXPECT_EQ(Translation(data, "bye", "English"), "Bye");
    EXPECT_EQ(Translation(data, "new", "Japanese"), "\xE6\x96\xB0");
    EXPECT_EQ(data.GetTranslation("new", "Chinese"), std::nullopt);
}

TEST(LanguageSourceData, ShortRowsCategoriesAndBlankKeys) {
    LanguageSourceData data;
    // The first row ends before its Chinese cell and is accepted with a gap. The second has a
    // blank key and is skipped. The category goes before the key with a slash, so start becomes
    // Menu/start.
    ASSERT_EQ(data.ImportCsv("Menu", "Key,English,Chinese\nstart,Start\n,orphan,x\n", ImportMode::Merge), "");
    EXPECT_EQ(data.GetTermsList(), (Names{"Menu/start"}));
    EXPECT_EQ(Translation(data, "Menu/start", "English"), "Start");
    EXPECT_EQ(data.GetTranslation("Menu/start", "Chinese"), std::nullopt);
}

TEST(LanguageSourceData, LanguageNamesLoseSurroundingBlanksAndLineBreaks) {
    LanguageSourceData data;
    // The line breaks are inside quotes, so they are part of the header fields and the import has
    // to trim them. Otherwise a lookup of "English" would find nothing.
    ASSERT_EQ(data.ImportCsv("", "Key,\"English\r\n\",\" Chinese\n\"\nhello,Hello,x\n", ImportMode::Merge), "");
    EXPECT_EQ(data.GetLanguages(), (Names{"English", "Chinese"}));
    EXPECT_EQ(Translation(data, "hello", "English"), "Hello");
}

TEST(LanguageSourceData, BrokenTextChangesNothing) {
    LanguageSourceData data;
    ASSERT_EQ(data.ImportCsv("", kBase, ImportMode::Merge), "");
    // The quote before Bonjour is not closed. The import has to fail before it adds French or
    // touches a term, so that the source stays as it was.
    const std::string error = data.ImportCsv("", "Key,French\nhello,\"Bonjour\n", ImportMode::Merge);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(data.GetLanguages(), (Names{"English", "Chinese"}));
    EXPECT_EQ(Translation(data, "hello", "English"), "Hello");
}

TEST(LanguageSourceData, DisabledLanguageIsNotListedAndGivesNoTranslation) {
    LanguageSourceData data;
    ASSERT_EQ(data.ImportCsv("", kBase, ImportMode::Merge), "");
    data.SetLanguageEnabled("English", false);
    EXPECT_EQ(data.GetLanguages(), (Names{"Chinese"}));
    // Passing false lists the disabled languages as well.
    EXPECT_EQ(data.GetLanguages(false), (Names{"English", "Chinese"}));
    EXPECT_EQ(data.GetTranslation("hello", "English"), std::nullopt);
    // Disabling hides the translations but keeps them, so they are back without a new import.
    data.SetLanguageEnabled("English", true);
    EXPECT_EQ(Translation(data, "hello", "English"), "Hello");
}

TEST(LanguageSourceData, JoinsTheManagerOnceAndLeavesWhenDestroyed) {
    {
        LanguageSourceData data;
        EXPECT_TRUE(i18n::LocalizationManager::Sources().empty());
        data.Awake();
        // A second Awake must not add a second entry for the same source.
        data.Awake();
        ASSERT_EQ(i18n::LocalizationManager::Sources().size(), 1u);
        // Read after joining, so that a rise in the version can come from the import alone.
        const int before = i18n::LocalizationManager::DataVersion();
        ASSERT_EQ(data.ImportCsv("", kBase, ImportMode::Merge), "");
        EXPECT_GT(i18n::LocalizationManager::DataVersion(), before);
        EXPECT_EQ(i18n::LocalizationManager::GetTranslation("bye", "English"), "Bye");
    }
    // The source went out of scope with the block. It has to leave the list by then, or the
    // manager would be left with a pointer to a destroyed object.
    EXPECT_TRUE(i18n::LocalizationManager::Sources().empty());
    EXPECT_EQ(i18n::LocalizationManager::GetTranslation("bye", "English"), std::nullopt);
}

} // namespace
