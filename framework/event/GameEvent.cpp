#include "framework/event/GameEvent.h"

namespace VovavAzurav {

VovavAzurav::EventMgr& GameEvent::EventMgr() {
    static VovavAzurav::EventMgr* manager = new VovavAzurav::EventMgr(); // kept for the life of the process
    return *manager;
}

} // namespace VovavAzurav
