/*
 * Checks how language sources, the manager and localized labels work together in a running player.
 * Sources supply the texts, the manager holds the current language and looks translations up
 * across its sources, and a Localize component writes the result into the Text on its object. The
 * tests change the language, the data or the active state of objects and then read the label text.
 * The manager is static, so the fixture resets it after each test. The last test covers its bundle
 * loader hook.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "packages/i18n/LanguageSource.h"
#include "packages/i18n/LocalizationManager.h"
#include "packages/i18n/Localize.h"
#include "tests/support/PlayerFixture.h"

namespace {

using i18n::LocalizationManager;
using Names = std::vector<std::string>;

constexpr const char* kTexts = "Key,English,Chinese\n"
                               "title,Title,\xE6\xA0\x87\xE9\xA2\x98\n"
                               "start,Start,\xE5\xBC\x80\xE5\xA7\x8B\n";

class LocalizationManagerTest : public test_support::PlayerFixture {
protected:
    // A current language or bundle loader left in the manager would carry over to the next test,
    // so it is reset once the base fixture has shut down.
    void TearDown() override {
        PlayerFixture::TearDown();
        LocalizationManager::Reset();
    }

    // An object with a language source holding `csv`.
    i18n::LanguageSource* MakeSource(const std::string& name, const std::string& csv) {
        // Adding the component is enough to join the manager: the tests look up its texts there
        // with no further step. The component belongs to its game object, so the returned pointer
        // is good until that object is destroyed.
        auto* source = engine::GameObject::Create(name)->AddComponent<i18n::LanguageSource>();
        EXPECT_EQ(source->SourceData().ImportCsv("", csv, i18n::ImportMode::Merge), "");
        return source;
    }
    // A label: a Text with a Localize of `term`.
    engine::Text* MakeLabel(const std::string& term, const std::string& initial = "initial") {
        auto* object = engine::GameObject::Create("Label_" + term);
        auto* text = object->AddComponent<engine::Text>();
        text->SetText(initial);
        // Comes after the initial text, because a label made while a language is set is localized
        // at once. With English set, the term title replaces "initial" by "Title".
        object->AddComponent<i18n::Localize>()->SetTerm(term);
        return text;
    }
};

TEST_F(LocalizationManagerTest, SettingTheLanguageRelocalizesEnabledTextsAndOthersCatchUpWhenEnabled) {
    MakeSource("Source", kTexts);
    engine::Text* title = MakeLabel("title");
    engine::Text* hidden = MakeLabel("start");
    engine::Text* unknown = MakeLabel("no-such-term");
    EXPECT_EQ(title->text(), "initial"); // no current language yet

    // Switched off before the language is set, so this label misses the passes that follow.
    hidden->gameObject()->SetActive(false);
    LocalizationManager::SetCurrentLanguage("English");
    EXPECT_EQ(title->text(), "Title");
    EXPECT_EQ(hidden->text(), "initial");
    EXPECT_EQ(unknown->text(), "initial"); // no translation: left as it is

    LocalizationManager::SetCurrentLanguage("Chinese");
    EXPECT_EQ(title->text(), "\xE6\xA0\x87\xE9\xA2\x98");
    // Activation alone brings the label up to date, and straight to the current language: it goes
    // from "initial" to the Chinese text and skips English.
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(hidden->text(), "\xE5\xBC\x80\xE5\xA7\x8B");
}

TEST_F(LocalizationManagerTest, UnforcedRelocalizationPicksUpNewDataButKeepsUnchangedTexts) {
    i18n::LanguageSource* source = MakeSource("Source", kTexts);
    LocalizationManager::SetCurrentLanguage("English");
    engine::Text* title = MakeLabel("title");
    ASSERT_EQ(title->text(), "Title");

    // Term, language and data are unchanged by this edit, so an unforced pass has no reason to
    // write the label again. A forced pass overwrites the edit.
    title->SetText("edited by hand");
    LocalizationManager::LocalizeAll(false);
    EXPECT_EQ(title->text(), "edited by hand"); // nothing changed since it localized
    LocalizationManager::LocalizeAll(true);
    EXPECT_EQ(title->text(), "Title");

    // The import changes the data, so this time the unforced pass does write the label.
    ASSERT_EQ(source->SourceData().ImportCsv("", "Key,English\ntitle,New title\n", i18n::ImportMode::Merge), "");
    LocalizationManager::LocalizeAll(false);
    EXPECT_EQ(title->text(), "New title");
}

TEST_F(LocalizationManagerTest, TextAddedAfterItsLocalizeIsFilledByTheNextPass) {
    MakeSource("Source", kTexts);
    LocalizationManager::SetCurrentLanguage("English");
    auto* object = engine::GameObject::Create("Late");
    // With no Text there is nothing to write to. The component must not count itself as up to date
    // here, or the unforced pass below would skip it.
    object->AddComponent<i18n::Localize>()->SetTerm("title"); // no Text yet
    auto* text = object->AddComponent<engine::Text>();
    LocalizationManager::LocalizeAll(false);
    EXPECT_EQ(text->text(), "Title");
}

TEST_F(LocalizationManagerTest, SourcesCombineInOrderAndLeaveWithTheirComponent) {
    MakeSource("First", kTexts);
    // Both sources translate title into Chinese, with different texts, while extra exists in this
    // one alone.
    i18n::LanguageSource* second = MakeSource("Second", "Key,Chinese,Japanese\ntitle,other,\xE9\xA1\x8C\nextra,x,y\n");
    // Languages follow the order of the sources and of their columns, and Chinese is listed once
    // although both sources have it.
    EXPECT_EQ(LocalizationManager::GetAllLanguages(), (Names{"English", "Chinese", "Japanese"}));
    EXPECT_EQ(LocalizationManager::GetTranslation("title", "Chinese"), "\xE6\xA0\x87\xE9\xA2\x98"); // first wins
    EXPECT_EQ(LocalizationManager::GetTranslation("extra", "Chinese"), "x");

    second->SourceData().SetLanguageEnabled("Japanese", false);
    EXPECT_EQ(LocalizationManager::GetAllLanguages(), (Names{"English", "Chinese"}));
    EXPECT_EQ(LocalizationManager::GetAllLanguages(false), (Names{"English", "Chinese", "Japanese"}));

    engine::Object::Destroy(second->gameObject());
    // Destroy takes effect at the end of the frame, so a frame has to run before the source leaves
    // the manager.
    RunFrames(1);
    EXPECT_EQ(LocalizationManager::Sources().size(), 1u);
    EXPECT_EQ(LocalizationManager::GetTranslation("extra", "Chinese"), std::nullopt);
}

TEST_F(LocalizationManagerTest, LocalizeReadsItsTermFromTheScene) {
    // The scene is loaded while there is no source and no language, so the label is filled later,
    // when the language is set.
    LoadScene(SceneJson({{{"name", "Label"},
                          {"components",
                           {{{"type", "engine.Text"}, {"settings", {{"m_Text", "x"}}}},
                            {{"type", "i18n.Localize"}, {"settings", {{"m_Term", "start"}}}}}}}}));
    MakeSource("Source", kTexts);
    LocalizationManager::SetCurrentLanguage("English");
    auto* label = engine::GameObject::Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<i18n::Localize>()->Term(), "start");
    EXPECT_EQ(label->GetComponent<engine::Text>()->text(), "Start");
}

TEST_F(LocalizationManagerTest, BundleHookAnswersOnlyAssetsOfTheAskedTypeAndOnlyItsOwnerRemovesIt) {
    // The test keeps ownership of the asset; the loader below hands out a plain pointer to it.
    auto asset = std::make_unique<engine::TextAsset>("Font", "data");
    std::vector<std::string> asked;
    EXPECT_EQ(LocalizationManager::LoadFromBundle<engine::TextAsset>("Fonts/Main"), nullptr); // no hook
    const int token =
        LocalizationManager::SetBundleLoader([&](const std::string& path, const engine::Type& type) -> engine::Object* {
            asked.push_back(path + ":" + type.Name());
            // Returns the same TextAsset whatever type is asked for, so that the request for a
            // GameObject shows LoadFromBundle turning down an object of the wrong type.
            return asset.get();
        });
    EXPECT_EQ(LocalizationManager::LoadFromBundle<engine::TextAsset>("Fonts/Main"), asset.get());
    EXPECT_EQ(LocalizationManager::LoadFromBundle<engine::GameObject>("Fonts/Main"), nullptr);
    // The loader was asked both times, so the second null comes from the type check and not from a
    // skipped call.
    EXPECT_EQ(asked, (Names{"Fonts/Main:TextAsset", "Fonts/Main:GameObject"}));

    // A token that does not match is ignored, so an owner whose loader has been replaced cannot
    // remove its successor's.
    LocalizationManager::ResetBundleLoader(token + 1);
    EXPECT_TRUE(LocalizationManager::HasBundleLoader());
    LocalizationManager::ResetBundleLoader(token);
    EXPECT_FALSE(LocalizationManager::HasBundleLoader());
}

} // namespace
