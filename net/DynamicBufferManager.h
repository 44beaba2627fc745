#pragma once
// Growable receive accumulator: valid bytes at the front. The storage is not
// zero-filled, so a large initial capacity costs address space, not memory.

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace Net {

class DynamicBufferManager {
public:
    explicit DynamicBufferManager(size_t capacity)
        : m_buffer(new uint8_t[capacity == 0 ? 1 : capacity]), m_capacity(capacity) {}

    const uint8_t* Data() const { return m_buffer.get(); }
    size_t Capacity() const { return m_capacity; }
    size_t DataBytes() const { return m_dataBytes; } // valid bytes at the front
    size_t GetReserveBytes() const { return m_capacity - m_dataBytes; }

    // Appends `count` bytes from src + srcOffset, growing when they do not fit. Growth at least doubles:
    // growing by each read's size alone would copy a large frame's bytes once per read.
    void Copy(const uint8_t* src, size_t srcOffset, size_t count) {
        if (src == nullptr) throw std::invalid_argument("src cannot be null.");
        if (GetReserveBytes() < count) {
            const size_t capacity = std::max(m_dataBytes + count, m_capacity * 2);
            std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
            if (m_dataBytes > 0) std::memcpy(grown.get(), m_buffer.get(), m_dataBytes);
            m_buffer = std::move(grown);
            m_capacity = capacity;
        }
        if (count > 0) std::memcpy(m_buffer.get() + m_dataBytes, src + srcOffset, count);
        m_dataBytes += count;
    }
    // Consumes `count` bytes from the front; the rest moves to the front.
    void Clear(size_t count) {
        if (count >= m_dataBytes) {
            m_dataBytes = 0;
            return;
        }
        std::memmove(m_buffer.get(), m_buffer.get() + count, m_dataBytes - count);
        m_dataBytes -= count;
    }
    void Reset() { m_dataBytes = 0; }

private:
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_capacity;
    size_t m_dataBytes = 0;
};

} // namespace Net
