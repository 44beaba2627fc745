/*
 * Calls for one object share one source, which the component's destructor cancels.
 */
#include "ui/widget/DestroyCancellation.h"

#include "engine/core/GameObject.h"
#include "framework/utility/EngineExtension.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::DestroyCancellation, "VovavAzurav.DestroyCancellation", engine::Component)

DestroyCancellation::~DestroyCancellation() { m_source.Cancel(); }

tasks::CancellationToken DestroyCancellation::TokenFor(engine::GameObject* go) {
    // A destroyed object is treated like null, so no component is added to it.
    if (go == nullptr || go->IsDestroyed()) return {};
    return EngineExtension::GetOrAddComponent<DestroyCancellation>(go)->Token();
}

} // namespace VovavAzurav
