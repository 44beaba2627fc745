#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Selectable, "engine.Selectable", engine::Behaviour)

bool Selectable::IsInteractable() const { return m_Interactable && CanvasGroup::AllowsInteraction(gameObject()); }

bool Selectable::CanReceiveInput() const { return isActiveAndEnabled() && IsInteractable(); }

Graphic* Selectable::targetGraphic() const { return GetComponent<Graphic>(); }

RectTransform* Selectable::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Selectable::LoadSettings(const Settings& settings) { settings.Get("m_Interactable", m_Interactable); }

} // namespace engine
