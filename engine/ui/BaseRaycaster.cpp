/*
 * Keeps one shared list of the enabled raycasters: enabling appends, disabling or destroying
 * removes. Removing an absent entry does nothing, so both removals may run.
 */
#include "engine/ui/BaseRaycaster.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER_TYPE(engine::BaseRaycaster, "engine.BaseRaycaster", engine::Behaviour)

namespace {
std::vector<BaseRaycaster*>& Registry() {
    static std::vector<BaseRaycaster*> all;
    return all;
}
void Forget(BaseRaycaster* r) { std::erase(Registry(), r); }
} // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return Registry(); }

void BaseRaycaster::OnEnable() {
    auto& all = Registry();
    // The search prevents a second entry, which a repeated enable would otherwise add.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void BaseRaycaster::OnDisable() { Forget(this); }

void BaseRaycaster::OnDestroy() { Forget(this); }

} // namespace engine
