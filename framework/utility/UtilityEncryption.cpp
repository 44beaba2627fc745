/*
 * XORs a chosen range of a byte array with a repeating key, either in place or on a fresh copy.
 * The pointer, whole-array and fixed-length overloads lead to the span form of GetSelfXorBytes,
 * which checks the range and does the work. The copying overloads duplicate the input and run that
 * same in-place form on the duplicate, so both families share one set of checks and one key
 * alignment.
 */
#include "framework/utility/UtilityEncryption.h"

#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav::Utility::Encryption {

namespace {
const std::vector<uint8_t>& CheckedKey(const std::vector<uint8_t>* code) {
    if (code == nullptr) throw VovavAzuravException("Code is invalid.");
    return *code;
}
} // namespace

void GetSelfXorBytes(std::span<uint8_t> bytes, int startIndex, int length, std::span<const uint8_t> code) {
    // The key is checked first because the loop takes i modulo its length; an empty key therefore
    // raises even when length is 0.
    if (code.empty()) throw VovavAzuravException("Code length is invalid.");
    // Negatives are rejected before the casts, which would turn them into huge unsigned values.
    // The sum is formed in size_t, so two large ints can not overflow int. For 10 bytes, start 10
    // with length 0 passes, while start 8 with length 3 raises.
    if (startIndex < 0 || length < 0 ||
        static_cast<std::size_t>(startIndex) + static_cast<std::size_t>(length) > bytes.size())
        throw VovavAzuravException("Start index or length is invalid.");
    const std::size_t keyLength = code.size();
    const std::size_t end = static_cast<std::size_t>(startIndex) + static_cast<std::size_t>(length);
    // With start 2, length 3 and a 2-byte key, bytes 2, 3 and 4 meet key bytes 0, 1 and 0.
    for (std::size_t i = static_cast<std::size_t>(startIndex); i < end; ++i)
        bytes[i] ^= code[i % keyLength];
}

void GetSelfXorBytes(std::vector<uint8_t>* bytes, int startIndex, int length, const std::vector<uint8_t>* code) {
    if (bytes == nullptr) return;
    GetSelfXorBytes(std::span<uint8_t>(*bytes), startIndex, length, std::span<const uint8_t>(CheckedKey(code)));
}

void GetSelfXorBytes(std::vector<uint8_t>* bytes, const std::vector<uint8_t>* code) {
    if (bytes == nullptr) return;
    GetSelfXorBytes(bytes, 0, static_cast<int>(bytes->size()), code);
}

void GetSelfXorBytes(std::span<uint8_t> bytes, std::span<const uint8_t> code) {
    GetSelfXorBytes(bytes, 0, static_cast<int>(bytes.size()), code);
}

void GetQuickSelfXorBytes(std::vector<uint8_t>* bytes, const std::vector<uint8_t>* code) {
    // An array of 300 bytes has bytes 0 to 219 changed and the rest left alone.
    GetSelfXorBytes(bytes, 0, QuickEncryptLength, code);
}

void GetQuickSelfXorBytes(std::span<uint8_t> bytes, std::span<const uint8_t> code) {
    GetSelfXorBytes(bytes, 0, QuickEncryptLength, code);
}

std::optional<std::vector<uint8_t>> GetXorBytes(const std::vector<uint8_t>* bytes, int startIndex, int length,
                                                const std::vector<uint8_t>* code) {
    if (bytes == nullptr) return std::nullopt;
    return GetXorBytes(std::span<const uint8_t>(*bytes), startIndex, length,
                       std::span<const uint8_t>(CheckedKey(code)));
}

std::vector<uint8_t> GetXorBytes(std::span<const uint8_t> bytes, int startIndex, int length,
                                 std::span<const uint8_t> code) {
    // The whole input is copied, so the result keeps its size and the bytes outside the range pass
    // through unchanged.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    GetSelfXorBytes(std::span<uint8_t>(copy), startIndex, length, code);
    return copy;
}

std::optional<std::vector<uint8_t>> GetXorBytes(const std::vector<uint8_t>* bytes, const std::vector<uint8_t>* code) {
    if (bytes == nullptr) return std::nullopt;
    return GetXorBytes(bytes, 0, static_cast<int>(bytes->size()), code);
}

std::vector<uint8_t> GetXorBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> code) {
    return GetXorBytes(bytes, 0, static_cast<int>(bytes.size()), code);
}

std::optional<std::vector<uint8_t>> GetQuickXorBytes(const std::vector<uint8_t>* bytes,
                                                     const std::vector<uint8_t>* code) {
    return GetXorBytes(bytes, 0, QuickEncryptLength, code);
}

std::vector<uint8_t> GetQuickXorBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> code) {
    return GetXorBytes(bytes, 0, QuickEncryptLength, code);
}

} // namespace VovavAzurav::Utility::Encryption
