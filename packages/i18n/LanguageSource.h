#pragma once
// The scene component that holds a language source; its data joins the localization manager when the
// component wakes (or when the data is told to start) and leaves when the component is destroyed.

#include "engine/core/Behaviour.h"
#include "packages/i18n/LanguageSourceData.h"

namespace i18n {

class LanguageSource : public engine::Behaviour {
    ENGINE_TYPE(LanguageSource)
public:
    void Awake() override;

    // The source's data; owned by this component.
    LanguageSourceData& SourceData() { return m_SourceData; }
    const LanguageSourceData& SourceData() const { return m_SourceData; }

private:
    LanguageSourceData m_SourceData;
};

} // namespace i18n
