#pragma once
// The data of a language source: its languages (in the order they were first imported, each enabled or
// not) and its terms, each with one translation per language. Texts are UTF-8.
//
// Import format (CSV): the first row is the header. Its first column holds the term keys; the columns
// headed "Type" and "Desc" carry notes and are not imported; every other column with a non-empty header is
// the language of that name (surrounding blanks and line breaks of the name are dropped). Each further row
// is one term: key first, then one translation per column.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace i18n {

// How an import treats what the source already holds.
enum class ImportMode {
    // Languages and terms of the text are added or updated; everything else is kept, and an empty cell
    // keeps the translation the term already had.
    Merge = 0,
};

class LanguageSourceData {
public:
    static constexpr const char* kTypeColumn = "Type";
    static constexpr const char* kDescColumn = "Desc";
    static constexpr char kCategorySeparator = '/'; // between a category and a term key

    LanguageSourceData() = default;
    // Leaves the localization manager's sources.
    ~LanguageSourceData();
    LanguageSourceData(const LanguageSourceData&) = delete;
    LanguageSourceData& operator=(const LanguageSourceData&) = delete;

    // Joins the localization manager's sources (once; later calls do nothing), so that its terms and
    // languages are used.
    void Awake();
    bool IsRegistered() const { return m_registered; }

    // Imports CSV text. With a non-empty `category` each key becomes category + "/" + key. Answers the
    // error text, empty on success; on an error nothing is changed.
    std::string ImportCsv(std::string_view category, std::string_view csv, ImportMode mode, char separator = ',');

    // Language names in source order; `skipDisabled` leaves out the disabled ones.
    std::vector<std::string> GetLanguages(bool skipDisabled = true) const;
    // True when the source holds the language (enabled or not).
    bool HasLanguage(std::string_view language) const;
    // A disabled language keeps its translations but is not listed and gives none. Unknown names are ignored.
    void SetLanguageEnabled(std::string_view language, bool enabled);
    bool IsLanguageEnabled(std::string_view language) const;

    // The term's non-empty translation in an enabled language; none otherwise.
    std::optional<std::string> GetTranslation(std::string_view term, std::string_view language) const;
    // Term keys in the order they were first imported.
    std::vector<std::string> GetTermsList() const;

private:
    struct LanguageInfo {
        std::string name;
        bool enabled = true;
    };
    int FindLanguage(std::string_view language) const; // index, -1 when absent

    std::vector<LanguageInfo> m_languages;
    std::vector<std::string> m_termOrder;
    std::unordered_map<std::string, std::vector<std::string>> m_terms; // key -> translation per language index
    bool m_registered = false;
};

} // namespace i18n
