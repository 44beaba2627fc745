/*
 * Hands out process-wide handler keys, counting up from 1 atomically.
 */
#include "framework/event/EventHandler.h"

#include <atomic>

namespace VovavAzurav {

std::uintptr_t EventHandler::NextUniqueKey() {
    static std::atomic<std::uintptr_t> next = 0;
    return ++next;
}

} // namespace VovavAzurav
