/*
 * Keeps the state of a pooled wrapper: filling it, stamping its last use and resetting it for
 * reuse, plus readable type names for messages.
 */
#include "framework/objectpool/ObjectBase.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "framework/base/VovavAzuravException.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ObjectBase, "VovavAzurav.ObjectBase", engine::Reflected, VovavAzurav::IMemory)

std::string detail::ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

void ObjectBase::InitializeTarget(std::string_view name, void* target, bool locked, int priority) {
    // Checked before any field is written, so a failed call leaves the wrapper unchanged.
    if (target == nullptr) throw VovavAzuravException(Utility::Text::Format("Target '{0}' is invalid.", name));
    _name = std::string(name);
    _target = target;
    _locked = locked;
    _priority = priority;
    SetLastUseTime(ObjectPoolClock::Now());
}

void ObjectBase::SetLastUseTime(TimePoint value) {
    _lastUseTime = value;
    // ZeroTime marks a cleared wrapper and maps to the epoch instead of being treated as an age.
    if (value == ObjectPoolClock::ZeroTime) {
        _lastUseUtcTime = WallTime{};
        return;
    }
    // The display time is derived, so that it stays consistent with the monotonic age.
    const auto age = ObjectPoolClock::Now() - value;
    // A value 5 seconds before the monotonic now gives a wall time 5 seconds before the current
    // one.
    _lastUseUtcTime = std::chrono::system_clock::now() - std::chrono::duration_cast<WallTime::duration>(age);
}

void ObjectBase::Clear() {
    _name.clear();
    _target = nullptr;
    _locked = false;
    _priority = 0;
    _lastUseTime = ObjectPoolClock::ZeroTime;
    _lastUseUtcTime = WallTime{};
}

} // namespace VovavAzurav
