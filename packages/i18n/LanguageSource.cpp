/*
 * Registers the component type and passes its wake-up to its data.
 */
#include "packages/i18n/LanguageSource.h"

namespace i18n {

ENGINE_REGISTER_TYPE(i18n::LanguageSource, "i18n.LanguageSource", engine::Behaviour)

void LanguageSource::Awake() { m_SourceData.Awake(); }

} // namespace i18n
