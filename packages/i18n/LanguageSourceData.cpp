/*
 * Keeps translations as a table: a language's index in m_languages is also its slot in each term's
 * vector in m_terms. ImportCsv maps header columns to those indexes, widens the existing terms,
 * then writes the cells; lookups go from language name to index to slot. Once Awake has registered
 * the source, imports and enable changes also notify LocalizationManager.
 */
#include "packages/i18n/LanguageSourceData.h"

#include "packages/i18n/CsvReader.h"
#include "packages/i18n/LocalizationManager.h"

namespace i18n {

namespace {
constexpr std::string_view kBlanks = " \t\r\n";

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    // Text made only of blanks becomes empty, which the import treats as an unnamed column.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}
} // namespace

LanguageSourceData::~LanguageSourceData() {
    // AddSource was given this object's address, so it is withdrawn before the object goes.
    if (m_registered) LocalizationManager::RemoveSource(this);
}

void LanguageSourceData::Awake() {
    if (m_registered) return;
    // Set before AddSource, so a nested Awake during that call would return at once.
    m_registered = true;
    LocalizationManager::AddSource(this);
}

std::string LanguageSourceData::ImportCsv(std::string_view category, std::string_view csv, ImportMode mode,
                                          char separator) {
    (void)mode; // Merge is the only mode
    CsvTable table = CsvReader::Read(csv, separator);
    if (!table.error.empty()) return table.error;
    if (table.rows.empty()) return {};

    // Column -> language index; -1 for the key, note and unnamed columns.
    const std::vector<std::string>& header = table.rows.front();
    // For an empty source, the header Key,Type,English,French gives -1, -1, 0, 1.
    std::vector<int> columnLanguage(header.size(), -1);
    for (size_t column = 1; column < header.size(); ++column) {
        std::string name = Trim(header[column]);
        if (name.empty() || name == kTypeColumn || name == kDescColumn) continue;
        // A name repeated in the header finds the index added for its first column, so both
        // columns fill one slot and the later non-empty cell wins.
        int index = FindLanguage(name);
        if (index < 0) {
            index = static_cast<int>(m_languages.size());
            m_languages.push_back({std::move(name), true});
        }
        columnLanguage[column] = index;
    }
    // Existing terms get empty slots for the new languages; GetTranslation indexes without a
    // bounds check and relies on this.
    for (auto& [key, translations] : m_terms)
        translations.resize(m_languages.size());

    for (size_t r = 1; r < table.rows.size(); ++r) {
        const std::vector<std::string>& row = table.rows[r];
        if (row.empty() || row.front().empty()) continue;
        // Category "UI" and key "ok" give "UI/ok".
        std::string key = category.empty() ? row.front() : std::string(category) + kCategorySeparator + row.front();
        // A known key keeps its translations and its place in m_termOrder; only a new one is
        // appended, so the order list holds no duplicates.
        auto [it, added] = m_terms.try_emplace(key);
        if (added) {
            it->second.resize(m_languages.size());
            m_termOrder.push_back(key);
        }
        // Bounded by both sizes: a short row leaves its remaining languages untouched, and cells
        // beyond the header are ignored.
        for (size_t column = 1; column < row.size() && column < columnLanguage.size(); ++column) {
            const int language = columnLanguage[column];
            if (language < 0 || row[column].empty()) continue;
            it->second[static_cast<size_t>(language)] = row[column];
        }
    }
    // Sent once, after the last row, so listeners don't see a half-finished import.
    if (m_registered) LocalizationManager::NotifyDataChanged();
    return {};
}

std::vector<std::string> LanguageSourceData::GetLanguages(bool skipDisabled) const {
    std::vector<std::string> names;
    for (const LanguageInfo& language : m_languages) {
        if (skipDisabled && !language.enabled) continue;
        names.push_back(language.name);
    }
    return names;
}

bool LanguageSourceData::HasLanguage(std::string_view language) const { return FindLanguage(language) >= 0; }

void LanguageSourceData::SetLanguageEnabled(std::string_view language, bool enabled) {
    const int index = FindLanguage(language);
    if (index < 0) return;
    m_languages[static_cast<size_t>(index)].enabled = enabled;
    if (m_registered) LocalizationManager::NotifyDataChanged();
}

bool LanguageSourceData::IsLanguageEnabled(std::string_view language) const {
    const int index = FindLanguage(language);
    return index >= 0 && m_languages[static_cast<size_t>(index)].enabled;
}

std::optional<std::string> LanguageSourceData::GetTranslation(std::string_view term, std::string_view language) const {
    const int index = FindLanguage(language);
    if (index < 0 || !m_languages[static_cast<size_t>(index)].enabled) return std::nullopt;
    const auto it = m_terms.find(std::string(term));
    if (it == m_terms.end()) return std::nullopt;
    const std::string& text = it->second[static_cast<size_t>(index)];
    if (text.empty()) return std::nullopt;
    return text;
}

std::vector<std::string> LanguageSourceData::GetTermsList() const { return m_termOrder; }

// Exact, case-sensitive search. Languages are only ever appended, so an index stays valid as a
// slot number.
int LanguageSourceData::FindLanguage(std::string_view language) const {
    for (size_t i = 0; i < m_languages.size(); ++i) {
        if (m_languages[i].name == language) return static_cast<int>(i);
    }
    return -1;
}

} // namespace i18n
