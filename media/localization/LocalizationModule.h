#pragma once
// The scene component (GameModule::Localization()) that feeds translated texts to the localization
// package: it picks the start language (the root's EditorLanguage, else the device language), imports the
// built-in CSV that the start scene names, loads further languages as text assets "Zeph_" + language name
// from the default package, switches the current language and answers the package's bundle-loading hook.
//
// Scene setting "m_InnerLocalizationCSV": the built-in resource (engine::Resources::LoadText name) holding the
// CSV of the texts shipped in the application; none when absent.
// Main thread only; its loads are tasks that resume on the main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/TextAsset.h"
#include "engine/core/Object.h"
#include "engine/core/Type.h"
#include "framework/module/Module.h"
#include "media/localization/Language.h"
#include "packages/tasks/Task.h"

namespace i18n {
class LanguageSource;
class LanguageSourceData;
} // namespace i18n

namespace VovavAzurav {

class IResourceManager;

class LocalizationModule : public Module {
    ENGINE_TYPE(LocalizationModule)
public:
    static constexpr const char* DefaultLanguageName = "Chinese"; // m_DefaultLanguage until the component starts
    static constexpr char CsvSeparator = ',';

    LocalizationModule() = default;
    // A copy shares the built-in CSV text; its language source and state start anew.
    LocalizationModule(const LocalizationModule& other);
    ~LocalizationModule() override;

    void LoadSettings(const engine::Settings& settings) override;
    // Registers, takes the resource manager (fatal "Resource component is invalid." without one) and
    // installs the package's bundle-loading hook.
    void Awake() override;
    // Fatal "Base component is invalid." without a RootModule; else picks the start language and starts the
    // initialisation routine (not awaited), which imports the built-in CSV and makes its language current.
    void Start() override;
    void OnDestroy() override;

    // Language of the current language's name (Unspecified while there is none).
    VovavAzurav::Language Language() const;
    // The device language.
    static VovavAzurav::Language SystemLanguage();

    // Makes the named language current. A language not in AllLanguage(): without `load` a warning and false;
    // with `load` its text asset is loaded in the background (it becomes current when loaded) and true.
    bool SetLanguage(const std::string& language, bool load);
    // The same by the member's name (GetLanguageStr); without `load` this is the Language setter.
    bool SetLanguage(VovavAzurav::Language language, bool load = false);
    // The language at that index of AllLanguage(), without loading; an index out of range is a warning and false.
    bool SetLanguage(int languageId);
    // True when AllLanguage() holds the name.
    bool CheckLanguage(const std::string& language) const;
    // "Zeph_" + language.
    static std::string GetLanguageAssetName(const std::string& language);

    // Imports a language: from init the built-in CSV, else the text asset GetLanguageAssetName(language)
    // from the default package (kept in the Asset Pool). With `setCurrent` it becomes current; without,
    // the texts are re-localized. Missing CSV or asset: a warning, nothing changes. Ends early when the
    // component is destroyed meanwhile.
    tasks::Task<> LoadLanguage(std::string language, bool setCurrent, bool fromInit);
    // Loads the text asset `assetName` holding several languages and imports it with re-localization.
    tasks::Task<> LoadLanguageTotalAsset(std::string assetName);
    // Imports CSV text into the language source (merge, comma); re-localizes the texts when `isLocalizeAll`;
    // then refreshes AllLanguage(). A text that cannot be read is a warning and changes nothing.
    void UseLocalizationCSV(const std::string& text, bool isLocalizeAll);
    // Refills AllLanguage() from the package (enabled languages, line breaks removed).
    void UpdateAllLanguages();

    // The package's bundle-loading hook: the pooled synchronous load of `path` from the default package;
    // null (logged "Localization could not load " + path + "  assetsType :" + type name + ".") when the path
    // holds no T. A path the package cannot load raises as the resource manager does.
    template <class T> T* LoadFromBundle(const std::string& path) {
        return dynamic_cast<T*>(LoadFromBundle(path, engine::TypeOf<T>()));
    }
    engine::Object* LoadFromBundle(const std::string& path, const engine::Type& type);

    // Name of the start language; "Chinese" until the component starts.
    const std::string& DefaultLanguage() const { return m_DefaultLanguage; }
    // The built-in CSV; null when the scene gives none.
    engine::TextAsset* InnerLocalizationCSV() const { return m_InnerLocalizationCSV.get(); }
    void SetInnerLocalizationCSV(std::shared_ptr<engine::TextAsset> csv) { m_InnerLocalizationCSV = std::move(csv); }
    // The language names the package's sources hold.
    const std::vector<std::string>& AllLanguage() const { return m_AllLanguage; }
    // The current language's name; none before one is set.
    const std::optional<std::string>& CurrentLanguage() const { return m_CurrentLanguage; }
    // The language-source component on this object; null until first used.
    i18n::LanguageSource* LanguageSource() const;

private:
    tasks::Task<> InitializeRoutine();
    i18n::LanguageSourceData& SourceData();
    tasks::Task<engine::TextAsset*> LoadTextAsset(std::string assetName);

    std::string m_DefaultLanguage = DefaultLanguageName;
    std::shared_ptr<engine::TextAsset> m_InnerLocalizationCSV;
    engine::Ref<i18n::LanguageSource> m_LanguageSource;
    std::vector<std::string> m_AllLanguage;
    std::optional<std::string> m_CurrentLanguage;
    IResourceManager* m_ResourceManager = nullptr; // lives as long as the module system
    int m_BundleLoaderToken = 0;                   // 0: the hook is not ours
};

} // namespace VovavAzurav
