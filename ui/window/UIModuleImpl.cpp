/*
 * Walks the shared window stack once per frame by index, since iterators might not survive an
 * update that opens or closes windows.
 */
#include "ui/window/UIModuleImpl.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::UIModuleImpl, "VovavAzurav.UIModuleImpl", VovavAzurav::ModuleImp)
ENGINE_TYPE_FLAG(VovavAzurav::UIModuleImpl, VovavAzurav::UpdateModuleAttribute)

void UIModuleImpl::Update(float, float) {
    if (_stack == nullptr) return;
    const size_t count = _stack->size();
    for (size_t i = 0; i < count; ++i) {
        // With the count unchanged, index i is still in range.
        if (_stack->size() != count) break;
        std::shared_ptr<UIWindow> window = (*_stack)[i]; // held: its update may close it
        window->InternalUpdate();
    }
}

} // namespace VovavAzurav
