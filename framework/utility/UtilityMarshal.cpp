#include "framework/utility/UtilityMarshal.h"

#include <cstdlib>
#include <new>

namespace VovavAzurav::Utility::Marshal {
namespace {

uint8_t* _cachedHGlobalPtr = nullptr; // malloc'ed; null when there is no buffer
int32_t _cachedHGlobalSize = 0;       // bytes; 0 when there is no buffer

} // namespace

int32_t CachedHGlobalSize() { return _cachedHGlobalSize; }

void EnsureCachedHGlobalSize(int32_t ensureSize) {
    // Above the largest block multiple the rounding would overflow a 32-bit size.
    if (ensureSize < 0 || ensureSize > MaxCachedHGlobalSize) throw VovavAzuravException("Ensure size is invalid.");
    if (_cachedHGlobalPtr != nullptr && _cachedHGlobalSize >= ensureSize) return;
    FreeCachedHGlobal();
    const int32_t size = (ensureSize + BlockSize - 1) / BlockSize * BlockSize;
    if (size == 0) return;
    auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (buffer == nullptr) throw std::bad_alloc();
    _cachedHGlobalPtr = buffer;
    _cachedHGlobalSize = size;
}

void FreeCachedHGlobal() {
    std::free(_cachedHGlobalPtr);
    _cachedHGlobalPtr = nullptr;
    _cachedHGlobalSize = 0;
}

namespace detail {

uint8_t* CachedHGlobal() { return _cachedHGlobalPtr; }

} // namespace detail
} // namespace VovavAzurav::Utility::Marshal
