/*
 * Issues listener ids and empties the six listener lists that the engine callbacks run.
 */
#include "framework/utility/MainBehaviour.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::MainBehaviour, "VovavAzurav.MainBehaviour", engine::Behaviour)

ListenerId MainBehaviour::NewListenerId() {
    // The increment comes first, so ids start at 1.
    static ListenerId last = 0;
    return ++last;
}

void MainBehaviour::Release() {
    UpdateEvent.Clear();
    FixedUpdateEvent.Clear();
    LateUpdateEvent.Clear();
    DestroyEvent.Clear();
    OnDrawGizmosEvent.Clear();
    OnApplicationPauseEvent.Clear();
}

} // namespace VovavAzurav
