/*
 * Keeps the current language and feeds translation CSVs into the i18n package. Awake routes the
 * package's asset loading through the resource manager; Start picks a default language and starts
 * a routine that imports the built-in CSV. Other languages come from text assets, and the order is
 * load, import, rebuild m_AllLanguage, then switch, because SetLanguage switches only to names in
 * that list. LoadLanguage and LoadLanguageTotalAsset hold a handle to the module and test it after
 * waiting, since the component may be destroyed meanwhile.
 */
#include "media/localization/LocalizationModule.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Settings.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "framework/module/RootModule.h"
#include "media/localization/DefaultLocalizationHelper.h"
#include "packages/i18n/LanguageSource.h"
#include "packages/i18n/LocalizationManager.h"
#include "packages/tasks/Routine.h"
#include "resources/IResourceManager.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::LocalizationModule, "VovavAzurav.LocalizationModule", VovavAzurav::Module)

LocalizationModule* GameModule::Localization() { return Cached<LocalizationModule>(Accessor::Localization); }

namespace {
constexpr const char* kInnerCsvSetting = "m_InnerLocalizationCSV";
constexpr const char* kMissingInnerCsv =
    "Localization: no built-in CSV is set (m_InnerLocalizationCSV). Export the built-in multi-language CSV from "
    "the language source asset of the localization package and name it in the scene.";
} // namespace

// Takes over just the configuration. The loader token is not copied from the other module, because
// it stands for that module's own hook, which a copy must not reset.
LocalizationModule::LocalizationModule(const LocalizationModule& other)
    : Module(other), m_DefaultLanguage(other.m_DefaultLanguage), m_InnerLocalizationCSV(other.m_InnerLocalizationCSV) {}

LocalizationModule::~LocalizationModule() {
    // Covers a module destroyed without OnDestroy having run; OnDestroy sets the token to 0, so
    // the hook is not reset twice.
    if (m_BundleLoaderToken != 0) i18n::LocalizationManager::ResetBundleLoader(m_BundleLoaderToken);
}

// ---- lifecycle ----------------------------------------------------------------------------------------------

void LocalizationModule::LoadSettings(const engine::Settings& settings) {
    std::string resourceName;
    settings.Get(kInnerCsvSetting, resourceName);
    // With no name, or with a resource that yields no text, the built-in CSV keeps its previous
    // value. If that is null, the initial LoadLanguage logs a warning and imports nothing.
    if (resourceName.empty()) return;
    if (std::optional<std::string> text = engine::Resources::LoadText(resourceName))
        m_InnerLocalizationCSV = std::make_shared<engine::TextAsset>(resourceName, std::move(*text));
}

void LocalizationModule::Awake() {
    Module::Awake();
    // Through a handle, so that a hook left behind never reaches a destroyed component.
    m_BundleLoaderToken = i18n::LocalizationManager::SetBundleLoader(
        [self = engine::Ref<LocalizationModule>(this)](const std::string& path,
                                                       const engine::Type& type) -> engine::Object* {
            LocalizationModule* module = self.Get();
            return module != nullptr ? module->LoadFromBundle(path, type) : nullptr;
        });
    m_ResourceManager = ModuleImpSystem::GetModule<IResourceManager>();
    if (m_ResourceManager == nullptr) Log::Fatal("Resource component is invalid.");
}

void LocalizationModule::Start() {
    auto* root = ModuleSystem::GetModule<RootModule>();
    if (root == nullptr) {
        Log::Fatal("Base component is invalid.");
        return;
    }
    // The editor's language wins over the device's. A device set to "zh_TW" leads to
    // "ChineseTraditional", while one set to German leads to "English" unless German has been
    // registered.
    VovavAzurav::Language startLanguage = root->EditorLanguage();
    if (startLanguage == VovavAzurav::Language::Unspecified) startLanguage = SystemLanguage();
    m_DefaultLanguage = DefaultLocalizationHelper::GetLanguageStr(startLanguage);
    tasks::StartRoutine(this, InitializeRoutine());
}

void LocalizationModule::OnDestroy() {
    if (m_BundleLoaderToken != 0) i18n::LocalizationManager::ResetBundleLoader(m_BundleLoaderToken);
    m_BundleLoaderToken = 0;
}

tasks::Task<> LocalizationModule::InitializeRoutine() {
    if (m_DefaultLanguage.empty()) {
        Log::Fatal("Must set defaultLanguage.");
        co_return;
    }
    // Called for its side effect: the language source exists and has joined the package even if
    // the import below stops early.
    SourceData();
    co_await LoadLanguage(m_DefaultLanguage, true, true);
}

// ---- languages ----------------------------------------------------------------------------------------------

VovavAzurav::Language LocalizationModule::Language() const {
    // The stored name goes through the registered names, so a current language that was loaded but
    // never registered reads as English here.
    return m_CurrentLanguage ? DefaultLocalizationHelper::GetLanguage(*m_CurrentLanguage)
                             : VovavAzurav::Language::Unspecified;
}

VovavAzurav::Language LocalizationModule::SystemLanguage() { return DefaultLocalizationHelper::SystemLanguage(); }

// For a language not in the list, load decides between refusing and fetching it. True then means
// only that loading has started: the switch comes after the import, and if loading fails the
// current language stays as it was.
bool LocalizationModule::SetLanguage(const std::string& language, bool load) {
    if (!CheckLanguage(language)) {
        if (!load) {
            Log::Warning("当前没有这个语言无法切换到此语言 " + language);
            return false;
        }
        tasks::StartRoutine(this, LoadLanguage(language, true, false));
        return true;
    }
    // Choosing the current language again succeeds without calling the package.
    if (!m_CurrentLanguage || *m_CurrentLanguage != language) {
        Log::Info("设置当前语言 = " + language);
        i18n::LocalizationManager::SetCurrentLanguage(language);
        m_CurrentLanguage = language;
    }
    return true;
}

bool LocalizationModule::SetLanguage(VovavAzurav::Language language, bool load) {
    // Uses the registered name, so an unregistered language asks for "English".
    return SetLanguage(DefaultLocalizationHelper::GetLanguageStr(language), load);
}

// The id is a position in m_AllLanguage: with three languages, 0 to 2 are valid. The list is
// rebuilt after each successful import, so an id should not be kept across one.
bool LocalizationModule::SetLanguage(int languageId) {
    if (languageId >= 0 && static_cast<size_t>(languageId) < m_AllLanguage.size()) {
        // A copy, so that the reference passed on does not point into m_AllLanguage, which an
        // import clears.
        const std::string language = m_AllLanguage[static_cast<size_t>(languageId)];
        return SetLanguage(language, false);
    }
    Log::Warning("Error languageIndex. Could not set and check {0}  Language.Count = {1}.", languageId,
                 static_cast<int>(m_AllLanguage.size()));
    return false;
}

// Compares exactly, including case, which is why UpdateAllLanguages strips line endings from the
// names.
bool LocalizationModule::CheckLanguage(const std::string& language) const {
    return std::find(m_AllLanguage.begin(), m_AllLanguage.end(), language) != m_AllLanguage.end();
}

std::string LocalizationModule::GetLanguageAssetName(const std::string& language) {
    // For example, "Japanese" becomes "Zeph_Japanese".
    return DefaultLocalizationHelper::ZephResAssetNamePrefix + language;
}

// ---- loading and importing ----------------------------------------------------------------------------------

tasks::Task<engine::TextAsset*> LocalizationModule::LoadTextAsset(std::string assetName) {
    if (m_ResourceManager == nullptr) co_return nullptr;
    engine::TextAsset* asset = nullptr;
    try {
        // Only VovavAzuravException is turned into null; other exceptions pass on to the awaiting
        // coroutine.
        asset = co_await m_ResourceManager->LoadAssetAsync<engine::TextAsset>(std::move(assetName));
    } catch (const VovavAzuravException&) {
        // A location the package cannot load: reported by the caller as a missing asset.
        asset = nullptr;
    }
    co_return asset;
}

tasks::Task<> LocalizationModule::LoadLanguage(std::string language, bool setCurrent, bool fromInit) {
    const engine::Ref<LocalizationModule> self(this);
    std::string text;
    // The initial load reads the CSV already in memory and never waits, so it needs no resource
    // manager and no test of self.
    if (fromInit) {
        if (m_InnerLocalizationCSV == nullptr) {
            Log::Warning(kMissingInnerCsv);
            co_return;
        }
        text = m_InnerLocalizationCSV->text();
    } else {
        engine::TextAsset* asset = co_await LoadTextAsset(GetLanguageAssetName(language));
        // Must come before any use of a member, because this may no longer exist after the wait.
        if (self == nullptr) co_return;
        if (asset == nullptr) {
            Log::Warning("没有加载到目标语言资源 " + language);
            co_return;
        }
        text = asset->text();
    }
    Log::Info("加载语言成功 " + language);
    // When a switch follows, the refresh of all texts is left out here.
    UseLocalizationCSV(text, !setCurrent);
    // The import has to come first, as it puts the language in the list. Passing false keeps a CSV
    // that lacks the language from starting another load; the result is a warning instead.
    if (setCurrent) SetLanguage(language, false);
}

tasks::Task<> LocalizationModule::LoadLanguageTotalAsset(std::string assetName) {
    const engine::Ref<LocalizationModule> self(this);
    engine::TextAsset* asset = co_await LoadTextAsset(std::move(assetName));
    if (self == nullptr) co_return;
    if (asset == nullptr) {
        Log::Warning("没有加载到语言总表");
        co_return;
    }
    Log::Info("加载语言总表成功");
    // The current language is not changed, so the texts are refreshed explicitly.
    UseLocalizationCSV(asset->text(), true);
}

void LocalizationModule::UseLocalizationCSV(const std::string& text, bool isLocalizeAll) {
    // An empty string signals success. On an error the method returns before the refresh, and
    // m_AllLanguage keeps its old content.
    const std::string error = SourceData().ImportCsv("", text, i18n::ImportMode::Merge, CsvSeparator);
    if (!error.empty()) {
        Log::Warning("Localization CSV could not be imported: " + error);
        return;
    }
    if (isLocalizeAll) i18n::LocalizationManager::LocalizeAll(false);
    UpdateAllLanguages();
}

void LocalizationModule::UpdateAllLanguages() {
    m_AllLanguage.clear();
    for (std::string name : i18n::LocalizationManager::GetAllLanguages(true)) {
        // A name at the end of a CSV header line can carry its line break: "Korean\r" would never
        // equal "Korean" in CheckLanguage.
        std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
        m_AllLanguage.push_back(std::move(name));
    }
}

engine::Object* LocalizationModule::LoadFromBundle(const std::string& path, const engine::Type& type) {
    // Without a resource manager the result is null as well, and it is logged the same way as a
    // failed load.
    engine::Object* asset = m_ResourceManager != nullptr ? m_ResourceManager->LoadAssetOfType(path, type, {}) : nullptr;
    if (asset == nullptr) Log::Error("Localization could not load " + path + "  assetsType :" + type.Name() + ".");
    return asset;
}

// ---- the language source ------------------------------------------------------------------------------------

i18n::LanguageSource* LocalizationModule::LanguageSource() const { return m_LanguageSource.Get(); }

i18n::LanguageSourceData& LocalizationModule::SourceData() {
    // Prefers a component already on the object and adds one only if there is none, so the object
    // does not collect a second source.
    if (m_LanguageSource == nullptr) {
        auto* source = gameObject()->GetComponent<i18n::LanguageSource>();
        if (source == nullptr) source = gameObject()->AddComponent<i18n::LanguageSource>();
        m_LanguageSource.Reset(source);
    }
    i18n::LanguageSourceData& data = m_LanguageSource->SourceData();
    // Runs on each call, not just when the source is first found.
    data.Awake(); // joins the package's sources even while the object is inactive
    return data;
}

} // namespace VovavAzurav
