/*
 * Ties a component's place in LocalizationManager's list to its enabled time and writes
 * translations into the Text on the same object. Enabling, changing the term and manager-wide
 * passes all go through OnLocalize. It remembers the term, language and data version of its last
 * success and skips the work while all three still match.
 */
#include "packages/i18n/Localize.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Text.h"
#include "packages/i18n/LocalizationManager.h"

namespace i18n {

ENGINE_REGISTER_TYPE(i18n::Localize, "i18n.Localize", engine::Behaviour)

Localize::~Localize() { LocalizationManager::RemoveLocalize(this); }

void Localize::LoadSettings(const engine::Settings& settings) { settings.Get("m_Term", m_Term); }

void Localize::OnEnable() {
    LocalizationManager::AddLocalize(this);
    OnLocalize(false);
}

void Localize::OnDisable() { LocalizationManager::RemoveLocalize(this); }

void Localize::SetTerm(std::string term) {
    m_Term = std::move(term);
    if (isActiveAndEnabled()) OnLocalize(false);
}

bool Localize::OnLocalize(bool force) {
    const std::string& language = LocalizationManager::CurrentLanguage();
    const int version = LocalizationManager::DataVersion();
    // The remembered version starts at -1 while the manager's starts at 0 and grows, so a
    // component that has never localized gets past this check.
    if (!force && m_LastDataVersion == version && m_LastLanguage == language && m_LastTerm == m_Term) return false;

    auto* text = gameObject() != nullptr ? gameObject()->GetComponent<engine::Text>() : nullptr;
    if (text == nullptr || m_Term.empty()) return false;
    std::optional<std::string> translation = LocalizationManager::GetTranslation(m_Term);
    if (!translation) return false;
    text->SetText(std::move(*translation));
    // Remembered only once the text is set, so a Text added later or a translation imported later is
    // still picked up by the next unforced pass.
    m_LastTerm = m_Term;
    m_LastLanguage = language;
    m_LastDataVersion = version;
    return true;
}

} // namespace i18n
