/*
 * Holds one process-wide state of language sources, Localize components, current language and
 * bundle hook, and answers translations by asking the sources in registration order. Sources and
 * components are kept as plain pointers, so each must be removed before it dies. Changes to the
 * sources raise a version number, which components compare with the one they last used to decide
 * whether to localize again. Raising the number refreshes no text by itself; that takes a later
 * LocalizeAll or SetCurrentLanguage.
 */
#include "packages/i18n/LocalizationManager.h"

#include <algorithm>

#include "packages/i18n/LanguageSourceData.h"
#include "packages/i18n/Localize.h"

namespace i18n {

namespace {
struct State {
    std::string currentLanguage;
    std::vector<LanguageSourceData*> sources;
    std::vector<Localize*> components;
    int dataVersion = 0;
    LocalizationManager::BundleLoader loader;
    // Zero until a hook is installed and again after it is removed; issued tokens start at 1.
    int loaderToken = 0;
    // Reset leaves this counter alone, so a token from before a Reset cannot match a hook
    // installed after it.
    int nextToken = 0;
};

State& S() {
    // Built on first use, so callers that run during static initialisation find it ready.
    static State state;
    return state;
}

template <class T> void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

const std::string& LocalizationManager::CurrentLanguage() { return S().currentLanguage; }

void LocalizationManager::SetCurrentLanguage(std::string language) {
    S().currentLanguage = std::move(language);
    // Unforced is enough: a component that last used another language sees the difference, and one
    // already up to date is skipped.
    LocalizeAll(false);
}

std::vector<std::string> LocalizationManager::GetAllLanguages(bool skipDisabled) {
    std::vector<std::string> names;
    for (const LanguageSourceData* source : S().sources) {
        for (const std::string& name : source->GetLanguages(false)) {
            // Sources holding {en, fr} and {fr, de} give en, fr, de.
            if (std::find(names.begin(), names.end(), name) != names.end()) continue;
            if (skipDisabled) {
                // Every source is asked, not just the one being walked, so a language disabled
                // here is kept if another source enables it.
                const bool enabledSomewhere =
                    std::any_of(S().sources.begin(), S().sources.end(),
                                [&](const LanguageSourceData* s) { return s->IsLanguageEnabled(name); });
                if (!enabledSomewhere) continue;
            }
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::string> LocalizationManager::GetTranslation(std::string_view term) {
    return GetTranslation(term, S().currentLanguage);
}

std::optional<std::string> LocalizationManager::GetTranslation(std::string_view term, std::string_view language) {
    // Until a language is set, the one-argument overload passes an empty name and ends here
    // without asking the sources.
    if (language.empty()) return std::nullopt;
    for (const LanguageSourceData* source : S().sources) {
        if (auto text = source->GetTranslation(term, language)) return text;
    }
    return std::nullopt;
}

void LocalizationManager::LocalizeAll(bool force) {
    // A copy: a component may be destroyed or disabled by what a text change sets off.
    const std::vector<Localize*> components = S().components;
    for (Localize* component : components) {
        // The pointer is only compared until it is found in the live list, so a component removed
        // earlier in this pass is not dereferenced. Components added during the pass are not
        // visited; they localize themselves in OnEnable.
        if (std::find(S().components.begin(), S().components.end(), component) == S().components.end()) continue;
        component->OnLocalize(force);
    }
}

int LocalizationManager::SetBundleLoader(BundleLoader loader) {
    State& s = S();
    s.loader = std::move(loader);
    s.loaderToken = ++s.nextToken;
    return s.loaderToken;
}

void LocalizationManager::ResetBundleLoader(int token) {
    State& s = S();
    // If one owner installs a hook (token 1) and another replaces it (token 2), the first owner's
    // late reset with 1 is ignored and the second hook stays.
    if (token != s.loaderToken) return;
    s.loader = nullptr;
    s.loaderToken = 0;
}

bool LocalizationManager::HasBundleLoader() { return static_cast<bool>(S().loader); }

engine::Object* LocalizationManager::LoadFromBundle(const std::string& path, const engine::Type& type) {
    // A copy: the hook may replace itself while it runs.
    const BundleLoader loader = S().loader;
    if (!loader) return nullptr;
    engine::Object* asset = loader(path, type);
    // An asset of the wrong type is answered as null, just like a missing one.
    return asset != nullptr && type.IsAssignableFrom(asset->GetType()) ? asset : nullptr;
}

const std::vector<LanguageSourceData*>& LocalizationManager::Sources() { return S().sources; }

void LocalizationManager::AddSource(LanguageSourceData* source) {
    if (source == nullptr) return;
    State& s = S();
    // A repeated registration changes neither the order nor the version.
    if (std::find(s.sources.begin(), s.sources.end(), source) != s.sources.end()) return;
    s.sources.push_back(source);
    ++s.dataVersion;
}

void LocalizationManager::RemoveSource(LanguageSourceData* source) {
    Erase(S().sources, source);
    ++S().dataVersion;
}

void LocalizationManager::NotifyDataChanged() { ++S().dataVersion; }

int LocalizationManager::DataVersion() { return S().dataVersion; }

void LocalizationManager::AddLocalize(Localize* component) {
    State& s = S();
    if (std::find(s.components.begin(), s.components.end(), component) == s.components.end())
        s.components.push_back(component);
}

void LocalizationManager::RemoveLocalize(Localize* component) { Erase(S().components, component); }

void LocalizationManager::Reset() {
    State& s = S();
    s.currentLanguage.clear();
    s.loader = nullptr;
    s.loaderToken = 0;
}

} // namespace i18n
