#pragma once
// The localization platform's shared state: the registered language sources, the current language, the
// re-localization of every enabled Localize component and the hook through which the platform loads
// assets from the game's bundles. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Type.h"

namespace i18n {

class LanguageSourceData;
class Localize;

class LocalizationManager {
public:
    // Answers the asset of `type` at `path` from the game's bundles, or null.
    using BundleLoader = std::function<engine::Object*(const std::string& path, const engine::Type& type)>;

    // The current language's name; empty until one is set.
    static const std::string& CurrentLanguage();
    // Makes `language` current (whether or not a source holds it) and re-localizes the texts.
    static void SetCurrentLanguage(std::string language);

    // Every language of the registered sources, each once, in source order then language order;
    // `skipDisabled` leaves out languages that are disabled in every source that holds them.
    static std::vector<std::string> GetAllLanguages(bool skipDisabled = true);
    // The term's translation in the current language from the first source that has one; none otherwise.
    static std::optional<std::string> GetTranslation(std::string_view term);
    static std::optional<std::string> GetTranslation(std::string_view term, std::string_view language);

    // Re-localizes every enabled Localize component. Without `force` a component whose term, language and
    // source data are unchanged since it last localized is left as it is.
    static void LocalizeAll(bool force = false);

    // Installs the bundle-loading hook and answers a token for ResetBundleLoader; a later call replaces it.
    static int SetBundleLoader(BundleLoader loader);
    // Removes the hook when `token` is the one that installed it.
    static void ResetBundleLoader(int token);
    static bool HasBundleLoader();
    // The asset through the hook; null when there is no hook, no asset or the asset is not a T.
    template <class T> static T* LoadFromBundle(const std::string& path) {
        return dynamic_cast<T*>(LoadFromBundle(path, engine::TypeOf<T>()));
    }
    static engine::Object* LoadFromBundle(const std::string& path, const engine::Type& type);

    // Sources in registration order (owned by their components or callers).
    static const std::vector<LanguageSourceData*>& Sources();
    // Used by LanguageSourceData: joining, leaving and changed content.
    static void AddSource(LanguageSourceData* source);
    static void RemoveSource(LanguageSourceData* source);
    static void NotifyDataChanged();
    // Grows whenever a source's terms or languages change, or a source joins or leaves.
    static int DataVersion();

    // Used by Localize while it is enabled.
    static void AddLocalize(Localize* component);
    static void RemoveLocalize(Localize* component);

    // Forgets the current language and the hook; for tests. Sources and components stay registered.
    static void Reset();
};

} // namespace i18n
