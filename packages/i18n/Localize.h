#pragma once
// Shows a term's translation in the engine::ui Text of its object. While enabled it is re-localized
// whenever the current language or the sources change (LocalizationManager::LocalizeAll); it localizes
// itself when it becomes enabled.

#include <string>

#include "engine/core/Behaviour.h"

namespace i18n {

class Localize : public engine::Behaviour {
    ENGINE_TYPE(Localize)
public:
    Localize() = default;
    // A copy has the same term and has not localized yet.
    Localize(const Localize& other) : engine::Behaviour(other), m_Term(other.m_Term) {}
    ~Localize() override;

    // "m_Term": the term key.
    void LoadSettings(const engine::Settings& settings) override;
    void OnEnable() override;
    void OnDisable() override;

    const std::string& Term() const { return m_Term; }
    // Changes the term; localizes at once when enabled.
    void SetTerm(std::string term);

    // Sets the object's Text to the term's translation in the current language and answers true. Answers
    // false and leaves the Text as it is when there is no Text, no term or no translation, and, without
    // `force`, when nothing changed since the last localization.
    bool OnLocalize(bool force = false);

private:
    std::string m_Term;
    // What the last localization that set the text used.
    std::string m_LastTerm;
    std::string m_LastLanguage;
    int m_LastDataVersion = -1;
};

} // namespace i18n
