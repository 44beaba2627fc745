/*
 * Runs the localization module inside a framework scene and follows a language from its source to
 * a label on screen. The built-in CSV is imported when the module starts, further tables come from
 * the resource package over later frames, and a label bound to the term "title" shows which text
 * won. Tests without package content call StartFramework, the others StartWithContent, and both
 * then call AddLocalization, since the module needs the root module at its start. The device
 * source, the language maps and the localization manager are static, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Text.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleSystem.h"
#include "framework/module/RootModule.h"
#include "media/localization/DefaultLocalizationHelper.h"
#include "media/localization/DeviceLanguage.h"
#include "media/localization/LocalizationModule.h"
#include "packages/i18n/LanguageSource.h"
#include "packages/i18n/LocalizationManager.h"
#include "packages/i18n/Localize.h"
#include "tests/resources/ResourceFixture.h"

namespace {

using engine::LogType;
using VovavAzurav::DeviceLanguage;
using VovavAzurav::Language;
using VovavAzurav::LocalizationModule;
using Names = std::vector<std::string>;

// Relative to Data/Resources, where AddLocalization writes the file; the same string is the value
// of the module's setting.
constexpr const char* kInnerCsvResource = "Localization/Inner.csv";
// The built-in texts, with CRLF rows as spreadsheets write them.
constexpr const char* kInnerCsv = "Key,Type,Desc,Chinese,ChineseTraditional,English\r\n"
                                  "title,Text,,\xE6\xA0\x87\xE9\xA2\x98,\xE6\xA8\x99\xE9\xA1\x8C,Title\r\n";
// The same bytes as the Chinese column of the title row above, so a label can be compared with the
// CSV text; the next constant matches the ChineseTraditional column.
constexpr const char* kTitleChinese = "\xE6\xA0\x87\xE9\xA2\x98";
constexpr const char* kTitleTraditional = "\xE6\xA8\x99\xE9\xA1\x8C";
// Appears in the package tables alone, so a label showing it proves that the text came from there.
constexpr const char* kTitleJapanese = "\xE9\xA1\x8C\xE5\x90\x8D";

// Single languages are stored as "Zeph_" plus the language name, the form the module looks for
// when it is asked to load one.
assetpkg::PackageBuilder LanguageContent() {
    assetpkg::PackageBuilder builder(resources_test::kPackage, resources_test::kVersion);
    assetpkg::BuildBundle lang;
    lang.Stem = "lang";
    lang.Assets.push_back(assetpkg::BuildAsset::Text(
        "Assets/Lang/Zeph_Japanese.csv", std::string("Key,Japanese\ntitle,") + kTitleJapanese + "\n", "Zeph_Japanese"));
    // Its title differs from the built-in "Title", which lets a test see which of two English
    // tables supplied the text.
    lang.Assets.push_back(assetpkg::BuildAsset::Text(
        "Assets/Lang/Zeph_English.csv", "Key,English\ntitle,Title from the package\nextra,Extra\n", "Zeph_English"));
    // The quote before "open" is never closed, so the asset loads but its CSV cannot be parsed.
    lang.Assets.push_back(
        assetpkg::BuildAsset::Text("Assets/Lang/Zeph_Broken.csv", "Key,Broken\ntitle,\"open\n", "Zeph_Broken"));
    // One table with several language columns, for loading them together under a name that is not
    // a language.
    lang.Assets.push_back(assetpkg::BuildAsset::Text(
        "Assets/Lang/AllLanguages.csv",
        std::string("Key,Korean,Japanese\ntitle,\xEC\xA0\x9C\xEB\xAA\xA9,") + kTitleJapanese + "\n", "AllLanguages"));
    lang.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Lang/Hello.txt", "hello", "Hello"));
    builder.AddBundle(std::move(lang));
    return builder;
}

class LocalizationModuleTest : public resources_test::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // The source reads `device` when it is called, so a test can still change the member after
        // SetUp, as long as it does so before the module starts.
        VovavAzurav::DeviceLanguageSource::SetSource([this] { return device; });
    }
    void TearDown() override {
        // The scene goes first, while the statics its modules use are still in place.
        ResourceFixture::TearDown();
        // The installed function holds `this`; left in place, it would read a destroyed fixture
        // when the next test asks for the device language.
        VovavAzurav::DeviceLanguageSource::SetSource(nullptr);
        VovavAzurav::DefaultLocalizationHelper::ResetLanguageMaps();
        i18n::LocalizationManager::Reset();
    }

    // The framework with the package's language content; the test fails when it does not initialise.
    void StartWithContent() {
        InstallBuiltIn(Pack(LanguageContent()));
        StartAndInitPackage();
    }

    // Adds the module (with the built-in CSV `innerCsv`, none when empty) on an object of its own, and a
    // label showing "title"; runs the frame in which the module starts and imports the built-in CSV.
    LocalizationModule* AddLocalization(const std::string& innerCsv = kInnerCsv,
                                        Language editorLanguage = Language::Unspecified) {
        // Has to come before the frame below, because the start language is chosen when the module
        // starts. Without a root module the step is skipped.
        if (auto* rootModule = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::RootModule>())
            rootModule->SetEditorLanguage(editorLanguage);
        nlohmann::json settingsJson = nlohmann::json::object();
        // An empty text leaves out both the file and the setting, which is how a test gets a
        // module with no built-in CSV.
        if (!innerCsv.empty()) {
            root.Write(std::filesystem::path("Data") / "Resources" / kInnerCsvResource, innerCsv);
            settingsJson["m_InnerLocalizationCSV"] = kInnerCsvResource;
        }
        const engine::Settings settings(settingsJson, "Test", "Localization", "VovavAzurav.LocalizationModule");
        auto* object = engine::GameObject::Create("Localization");
        // The object owns the component and the returned pointer is borrowed, so it must not be
        // used after a test destroys the object.
        auto* localization =
            static_cast<LocalizationModule*>(object->AddComponent(std::make_unique<LocalizationModule>(), &settings));

        auto* labelObject = engine::GameObject::Create("Label");
        label = labelObject->AddComponent<engine::Text>();
        // A marker text: if the label still shows it later, no translation was applied.
        label->SetText("unset");
        labelObject->AddComponent<i18n::Localize>()->SetTerm("title");
        RunFrames(1);
        return localization;
    }

    // Runs frames until the message turns up, for loads that finish some frames after the call
    // that started them.
    bool WaitForLog(LogType type, const std::string& part) {
        return RunUntil([&] { return Logged(type, part); });
    }

    // With no other choice made, the tests start in English.
    DeviceLanguage device = DeviceLanguage::English;
    engine::Text* label = nullptr;
};

// One way of choosing the start language with its expected outcome. The editor language
// Unspecified means that the device decides.
struct StartCase {
    const char* name;
    DeviceLanguage device;
    Language editorLanguage;
    const char* language; // the start language's name
    const char* title;    // the label afterwards
};

class LocalizationStartTest : public LocalizationModuleTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LocalizationStartTest, StartLanguageComesFromTheRootSettingElseTheDevice) {
    const StartCase& c = GetParam();
    // Set before AddLocalization, which runs the frame that reads it.
    device = c.device;
    ASSERT_NE(StartFramework(), nullptr);
    LocalizationModule* localization = AddLocalization(kInnerCsv, c.editorLanguage);
    EXPECT_EQ(localization->DefaultLanguage(), c.language);
    // The module and the manager each report the current language, so both are checked for
    // agreement.
    EXPECT_EQ(localization->CurrentLanguage().value_or("<none>"), c.language);
    EXPECT_EQ(i18n::LocalizationManager::CurrentLanguage(), c.language);
    EXPECT_EQ(label->text(), c.title);
    EXPECT_TRUE(Logged(LogType::Log, std::string("加载语言成功 ") + c.language));
    EXPECT_TRUE(Logged(LogType::Log, std::string("设置当前语言 = ") + c.language));
    // The languages keep the order of the CSV columns; Key, Type and Desc are not counted among
    // them.
    EXPECT_EQ(localization->AllLanguage(), (Names{"Chinese", "ChineseTraditional", "English"}));
    EXPECT_NE(localization->LanguageSource(), nullptr);
    EXPECT_EQ(localization->LanguageSource()->gameObject(), localization->gameObject());
}

// German is not a registered name and so becomes "English", and an unknown device goes through
// Unspecified to "English" as well. The last case has an English device but a root setting of
// ChineseSimplified, and ends in "Chinese". The case names become part of the test names, so they
// have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Start, LocalizationStartTest,
    ::testing::Values(StartCase{"GermanDevice", DeviceLanguage::German, Language::Unspecified, "English", "Title"},
                      StartCase{"TraditionalChineseDevice", DeviceLanguage::ChineseTraditional, Language::Unspecified,
                                "ChineseTraditional", kTitleTraditional},
                      StartCase{"SimplifiedChineseDevice", DeviceLanguage::ChineseSimplified, Language::Unspecified,
                                "Chinese", kTitleChinese},
                      StartCase{"UnknownDevice", DeviceLanguage::Unknown, Language::Unspecified, "English", "Title"},
                      StartCase{"EditorLanguageWins", DeviceLanguage::English, Language::ChineseSimplified, "Chinese",
                                kTitleChinese}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationModuleTest, StartLanguageMissingFromTheBuiltInCsvIsNotMadeCurrent) {
    ASSERT_NE(StartFramework(), nullptr);
    LocalizationModule* localization = AddLocalization(kInnerCsv, Language::Japanese);
    // The default language records what was asked for, even though the CSV has no Japanese column
    // and the switch fails.
    EXPECT_EQ(localization->DefaultLanguage(), "Japanese");
    EXPECT_TRUE(Logged(LogType::Warning, "当前没有这个语言无法切换到此语言 Japanese"));
    EXPECT_EQ(localization->CurrentLanguage(), std::nullopt);
    // With no current language the name is nullopt and the member is Unspecified, so callers have
    // to handle both forms of "none".
    EXPECT_EQ(localization->Language(), Language::Unspecified);
    EXPECT_EQ(label->text(), "unset");
}

TEST_F(LocalizationModuleTest, WithoutBuiltInCsvOnlyAWarningIsGiven) {
    ASSERT_NE(StartFramework(), nullptr);
    LocalizationModule* localization = AddLocalization("");
    EXPECT_EQ(localization->InnerLocalizationCSV(), nullptr);
    EXPECT_TRUE(Logged(LogType::Warning, "m_InnerLocalizationCSV"));
    EXPECT_EQ(localization->CurrentLanguage(), std::nullopt);
    EXPECT_TRUE(localization->AllLanguage().empty());
    // `unobserved` gathers failures from routines nobody awaited; being empty, it shows that the
    // missing CSV did not make the start routine fail.
    EXPECT_TRUE(unobserved.empty());
}

TEST_F(LocalizationModuleTest, LanguageOutsideTheListNeedsLoadingFromThePackage) {
    StartWithContent();
    LocalizationModule* localization = AddLocalization();
    ASSERT_EQ(localization->CurrentLanguage().value_or(""), "English");

    // The second argument says whether a missing language may be loaded. With false the call fails
    // at once and keeps the current language.
    EXPECT_FALSE(localization->SetLanguage("Japanese", false));
    EXPECT_TRUE(Logged(LogType::Warning, "当前没有这个语言无法切换到此语言 Japanese"));
    EXPECT_EQ(localization->CurrentLanguage().value_or(""), "English");

    // True means that the request was accepted, not that the language has changed; the switch
    // follows some frames later, hence the wait.
    EXPECT_TRUE(localization->SetLanguage("Japanese", true));
    ASSERT_TRUE(RunUntil([&] { return localization->CurrentLanguage() == "Japanese"; }));
    EXPECT_TRUE(Logged(LogType::Log, "加载语言成功 Japanese"));
    EXPECT_EQ(label->text(), kTitleJapanese);
    EXPECT_EQ(localization->Language(), Language::Japanese);
    // A loaded language is appended after the built-in ones, so the indices used by
    // SetLanguage(int) keep their meaning.
    EXPECT_EQ(localization->AllLanguage(), (Names{"Chinese", "ChineseTraditional", "English", "Japanese"}));
    EXPECT_EQ(SpawnCount(LocalizationModule::GetLanguageAssetName("Japanese")), 1); // kept in the Asset Pool

    // No such asset: a warning, not a faulted routine, and the language stays.
    EXPECT_TRUE(localization->SetLanguage("French", true));
    ASSERT_TRUE(WaitForLog(LogType::Warning, "没有加载到目标语言资源 French"));
    EXPECT_TRUE(unobserved.empty()) << unobserved.front();
    EXPECT_EQ(localization->CurrentLanguage().value_or(""), "Japanese");
}

TEST_F(LocalizationModuleTest, SettingByIndexByMemberAndAgain) {
    ASSERT_NE(StartFramework(), nullptr);
    LocalizationModule* localization = AddLocalization();
    ASSERT_EQ(localization->AllLanguage().size(), 3u);

    // Three languages give the valid indices 0 to 2. Both 5 and -1 are refused without touching
    // the current language.
    EXPECT_FALSE(localization->SetLanguage(5));
    EXPECT_TRUE(Logged(LogType::Warning, "Error languageIndex. Could not set and check 5  Language.Count = 3."));
    EXPECT_FALSE(localization->SetLanguage(-1));
    EXPECT_EQ(localization->CurrentLanguage().value_or(""), "English");

    // Index 1 is the second CSV column. The language is already present, so the label changes
    // within the call and no frame is needed.
    EXPECT_TRUE(localization->SetLanguage(1));
    EXPECT_EQ(localization->CurrentLanguage().value_or(""), "ChineseTraditional");
    EXPECT_EQ(label->text(), kTitleTraditional);

    // The member is turned into its registered name, "Chinese", before the lookup; the spelling
    // "ChineseSimplified" is in no column.
    EXPECT_TRUE(localization->SetLanguage(Language::ChineseSimplified));
    EXPECT_EQ(localization->CurrentLanguage().value_or(""), "Chinese");
    EXPECT_EQ(localization->Language(), Language::ChineseSimplified);
    EXPECT_EQ(label->text(), kTitleChinese);

    // The log is emptied first, so the check below sees only what choosing the current language
    // again would write.
    ClearLogs();
    EXPECT_TRUE(localization->SetLanguage("Chinese", false));
    EXPECT_TRUE(Logs().empty());
}

TEST_F(LocalizationModuleTest, LoadingWithoutSwitchingMergesAndRelocalizes) {
    StartWithContent();
    LocalizationModule* localization = AddLocalization(kInnerCsv, Language::ChineseSimplified);
    ASSERT_EQ(label->text(), kTitleChinese);

    // The second argument keeps the current language, so the load merges the English table while
    // the label stays Chinese.
    auto load = localization->LoadLanguage("English", false, false);
    ASSERT_TRUE(Await(load));
    EXPECT_EQ(localization->CurrentLanguage().value_or(""), "Chinese");
    EXPECT_EQ(label->text(), kTitleChinese);
    // No loading is needed now. The package row replaced the built-in "Title" under the same key,
    // so the table imported last wins.
    EXPECT_TRUE(localization->SetLanguage("English", false));
    EXPECT_EQ(label->text(), "Title from the package"); // merged over the built-in text

    // One call adds both columns of the table, Korean and Japanese, neither of which was listed
    // before.
    auto total = localization->LoadLanguageTotalAsset("AllLanguages");
    ASSERT_TRUE(Await(total));
    EXPECT_TRUE(Logged(LogType::Log, "加载语言总表成功"));
    EXPECT_TRUE(localization->CheckLanguage("Korean"));
    EXPECT_TRUE(localization->CheckLanguage("Japanese"));

    auto missing = localization->LoadLanguageTotalAsset("NoSuchTable");
    ASSERT_TRUE(Await(missing));
    EXPECT_TRUE(Logged(LogType::Warning, "没有加载到语言总表"));
    // A missing table is reported through the log and the task still completes normally, so
    // awaiting code has to check the languages, not the task, to learn whether it worked.
    EXPECT_TRUE(missing.IsCompletedSuccessfully());
}

TEST_F(LocalizationModuleTest, LanguageNamesWithLineBreaksAreListedWithoutThemAndStillWork) {
    ASSERT_NE(StartFramework(), nullptr);
    // The header cells are quoted and contain line breaks, one CRLF and one LF, which belong to
    // the language names as far as CSV is concerned.
    LocalizationModule* localization =
        AddLocalization("Key,\"English\r\n\",\"Chinese\n\"\ntitle,Title,\xE6\xA0\x87\xE9\xA2\x98\n");
    EXPECT_EQ(localization->AllLanguage(), (Names{"English", "Chinese"}));
    // The name without its line break has to find the language too, since that is the form
    // AllLanguage hands to callers.
    EXPECT_TRUE(localization->CheckLanguage("Chinese"));
    EXPECT_TRUE(localization->SetLanguage("Chinese", false));
    EXPECT_EQ(label->text(), kTitleChinese);
}

TEST_F(LocalizationModuleTest, BrokenCsvIsReportedAndChangesNothing) {
    StartWithContent();
    LocalizationModule* localization = AddLocalization();
    // Accepted like any other load, since the asset exists; the failure shows up when its text is
    // imported.
    EXPECT_TRUE(localization->SetLanguage("Broken", true));
    ASSERT_TRUE(WaitForLog(LogType::Warning, "Localization CSV could not be imported"));
    // A table that cannot be parsed adds no language and leaves the current one and its texts
    // alone.
    EXPECT_FALSE(localization->CheckLanguage("Broken"));
    EXPECT_EQ(localization->CurrentLanguage().value_or(""), "English");
    EXPECT_EQ(label->text(), "Title");
}

TEST_F(LocalizationModuleTest, AnswersThePackagesBundleHook) {
    StartWithContent();
    LocalizationModule* localization = AddLocalization();
    EXPECT_EQ(VovavAzurav::GameModule::Localization(), localization);
    // The module installs itself as the manager's loader when it starts, so asset requests made
    // through the manager end up in the module.
    ASSERT_TRUE(i18n::LocalizationManager::HasBundleLoader());

    auto* hello = i18n::LocalizationManager::LoadFromBundle<engine::TextAsset>("Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->text(), "hello");
    // Asking the module directly returns the very same object, so both routes share one loaded
    // asset.
    EXPECT_EQ(localization->LoadFromBundle<engine::TextAsset>("Hello"), hello);

    // The asset exists but is text, not a GameObject: the result is null, and the error names the
    // requested type.
    EXPECT_EQ(i18n::LocalizationManager::LoadFromBundle<engine::GameObject>("Hello"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "Localization could not load Hello  assetsType :GameObject."));

    engine::Object::Destroy(localization->gameObject());
    // Destroy takes effect at the end of the frame, so the hook is gone only after this one has
    // run.
    RunFrames(1);
    EXPECT_FALSE(i18n::LocalizationManager::HasBundleLoader());
}

TEST_F(LocalizationModuleTest, DestroyedWhileLoadingEndsQuietly) {
    StartWithContent();
    LocalizationModule* localization = AddLocalization();
    ASSERT_TRUE(localization->SetLanguage("Japanese", true));
    // The manager still reports English right after the request, which confirms that the object is
    // destroyed in the middle of a load.
    ASSERT_EQ(i18n::LocalizationManager::CurrentLanguage(), "English"); // the load is under way
    // DestroyImmediate removes the module before another frame can finish the load, which Destroy
    // would not guarantee.
    engine::Object::DestroyImmediate(localization->gameObject());
    // The expected outcome is that nothing happens, so there is no event to wait for. Sixty frames
    // with a short sleep give background loading real time to finish, which the manual clock alone
    // does not provide.
    for (int i = 0; i < 60; ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Logged(LogType::Log, "加载语言成功 Japanese"));
    EXPECT_EQ(i18n::LocalizationManager::CurrentLanguage(), "English");
    // The module's language source leaves the manager together with its object, so no stale source
    // remains to be searched.
    EXPECT_TRUE(i18n::LocalizationManager::Sources().empty());
    EXPECT_TRUE(unobserved.empty()) << unobserved.front();
}

TEST_F(LocalizationModuleTest, WithoutRootTheStartIsFatal) {
    // The scene holds this one module and no root module, which the start depends on.
    LoadScene(SceneJson({{{"name", "Lonely"}, {"components", {{{"type", "VovavAzurav.LocalizationModule"}}}}}}));
    RunFrames(1);
    EXPECT_TRUE(Logged(LogType::Exception, "Base component is invalid."));
    auto* localization = VovavAzurav::ModuleSystem::GetModule<LocalizationModule>();
    // The module stays registered after the failed start, but its default language keeps the
    // initial value and no language is current.
    ASSERT_NE(localization, nullptr);
    EXPECT_EQ(localization->DefaultLanguage(), LocalizationModule::DefaultLanguageName);
    EXPECT_EQ(localization->CurrentLanguage(), std::nullopt);
}

} // namespace
