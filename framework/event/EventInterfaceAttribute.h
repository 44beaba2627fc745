#pragma once
// Marks an event interface type for EventMgr's interface registry (as a static member
// `static constexpr EventInterfaceAttribute EventInterface{EEventGroup::GroupUI};`).

#include "framework/event/EEventGroup.h"

namespace VovavAzurav {

struct EventInterfaceAttribute {
    EEventGroup EventGroup = EEventGroup::GroupUI; // the group the interface belongs to
};

} // namespace VovavAzurav
