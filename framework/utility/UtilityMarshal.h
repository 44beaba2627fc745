#pragma once
// Copies plain records (trivially copyable types) to and from byte arrays in their in-memory layout, through one
// cached native buffer that grows in BlockSize steps and is freed by the module shutdown. Main thread only: the
// buffer serves one copy at a time. Byte arrays are std::vector<uint8_t>, taken as spans, so they are never absent.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav::Utility::Marshal {

inline constexpr int32_t BlockSize = 4096; // bytes; buffer sizes are rounded up to a multiple of this
// Largest size EnsureCachedHGlobalSize accepts: the largest multiple of BlockSize that fits a 32-bit int.
inline constexpr int32_t MaxCachedHGlobalSize = std::numeric_limits<int32_t>::max() / BlockSize * BlockSize;

// The cached buffer's size in bytes; 0 when there is none.
int32_t CachedHGlobalSize();

// Grows the buffer to hold at least `ensureSize` bytes (rounded up to BlockSize; it never shrinks). A negative
// size or one above MaxCachedHGlobalSize raises VovavAzuravException "Ensure size is invalid.".
void EnsureCachedHGlobalSize(int32_t ensureSize);

// Frees the buffer; the size becomes 0 and a later copy allocates a new one.
void FreeCachedHGlobal();

namespace detail {
// The buffer's address; valid until the next Ensure or Free.
uint8_t* CachedHGlobal();

template <class T>
concept PlainRecord = std::is_trivially_copyable_v<T> && sizeof(T) <= static_cast<size_t>(MaxCachedHGlobalSize);

// Inline so that the compiler sees which sizes get past them.
inline void RequireStructureSize(int32_t structureSize) {
    if (structureSize < 0) throw VovavAzuravException("Structure size is invalid.");
}
inline void RequireStartIndex(int32_t startIndex) {
    if (startIndex < 0) throw VovavAzuravException("Start index is invalid.");
}
inline void RequireLength(size_t length, int32_t structureSize, int32_t startIndex, const char* message) {
    // 64-bit sum: two 32-bit values near their maximum must not wrap into a small length.
    const uint64_t needed = static_cast<uint64_t>(structureSize) + static_cast<uint64_t>(startIndex);
    if (length < needed) throw VovavAzuravException(message);
}

// Ensures room for the record and for `structureSize` bytes, and lays the record out there; bytes past the record
// are zero, so a size above sizeof(T) never copies an earlier record's bytes.
template <PlainRecord T> const uint8_t* WriteRecord(const T& structure, int32_t structureSize) {
    const size_t recordSize = sizeof(T);
    const size_t size = std::max(recordSize, static_cast<size_t>(structureSize));
    EnsureCachedHGlobalSize(static_cast<int32_t>(size));
    uint8_t* buffer = CachedHGlobal();
    std::memcpy(buffer, &structure, recordSize);
    std::memset(buffer + recordSize, 0, size - recordSize);
    return buffer;
}
} // namespace detail

// A new array of `structureSize` bytes (sizeof(T) by default) holding the record's layout; past sizeof(T) the
// bytes are zero. A negative size raises "Structure size is invalid.".
template <detail::PlainRecord T> std::vector<uint8_t> StructureToBytes(const T& structure, int32_t structureSize) {
    detail::RequireStructureSize(structureSize);
    const uint8_t* buffer = detail::WriteRecord(structure, structureSize);
    return std::vector<uint8_t>(buffer, buffer + structureSize);
}
template <detail::PlainRecord T> std::vector<uint8_t> StructureToBytes(const T& structure) {
    return StructureToBytes(structure, static_cast<int32_t>(sizeof(T)));
}

// Writes `structureSize` bytes of the record's layout into `result` at `startIndex`. Raises, in this order:
// "Structure size is invalid.", "Start index is invalid.", "Result length is not enough.".
template <detail::PlainRecord T>
void StructureToBytes(const T& structure, int32_t structureSize, std::span<uint8_t> result, int32_t startIndex) {
    detail::RequireStructureSize(structureSize);
    detail::RequireStartIndex(startIndex);
    detail::RequireLength(result.size(), structureSize, startIndex, "Result length is not enough.");
    const uint8_t* buffer = detail::WriteRecord(structure, structureSize);
    if (structureSize > 0) std::memcpy(result.data() + startIndex, buffer, static_cast<size_t>(structureSize));
}
template <detail::PlainRecord T> void StructureToBytes(const T& structure, std::span<uint8_t> result) {
    StructureToBytes(structure, static_cast<int32_t>(sizeof(T)), result, 0);
}
template <detail::PlainRecord T>
void StructureToBytes(const T& structure, int32_t structureSize, std::span<uint8_t> result) {
    StructureToBytes(structure, structureSize, result, 0);
}
template <detail::PlainRecord T>
void StructureToBytes(const T& structure, std::span<uint8_t> result, int32_t startIndex) {
    StructureToBytes(structure, static_cast<int32_t>(sizeof(T)), result, startIndex);
}

// A record read from `structureSize` bytes of `buffer` at `startIndex`; bytes of T past `structureSize` are zero.
// Raises, in this order: "Structure size is invalid.", "Start index is invalid.", "Buffer length is not enough.".
template <detail::PlainRecord T>
T BytesToStructure(int32_t structureSize, std::span<const uint8_t> buffer, int32_t startIndex) {
    detail::RequireStructureSize(structureSize);
    detail::RequireStartIndex(startIndex);
    detail::RequireLength(buffer.size(), structureSize, startIndex, "Buffer length is not enough.");
    const size_t recordSize = sizeof(T);
    const size_t copySize = static_cast<size_t>(structureSize);
    const size_t size = std::max(recordSize, copySize);
    EnsureCachedHGlobalSize(static_cast<int32_t>(size));
    uint8_t* cached = detail::CachedHGlobal();
    if (copySize > 0) std::memcpy(cached, buffer.data() + startIndex, copySize);
    std::memset(cached + copySize, 0, size - copySize);
    std::array<uint8_t, sizeof(T)> layout;
    std::memcpy(layout.data(), cached, recordSize);
    return std::bit_cast<T>(layout); // T need not be default-constructible
}
template <detail::PlainRecord T> T BytesToStructure(std::span<const uint8_t> buffer) {
    return BytesToStructure<T>(static_cast<int32_t>(sizeof(T)), buffer, 0);
}
template <detail::PlainRecord T> T BytesToStructure(std::span<const uint8_t> buffer, int32_t startIndex) {
    return BytesToStructure<T>(static_cast<int32_t>(sizeof(T)), buffer, startIndex);
}
template <detail::PlainRecord T> T BytesToStructure(int32_t structureSize, std::span<const uint8_t> buffer) {
    return BytesToStructure<T>(structureSize, buffer, 0);
}

} // namespace VovavAzurav::Utility::Marshal
