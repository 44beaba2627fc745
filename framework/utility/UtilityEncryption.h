#pragma once
// Repeating-key XOR over a range of a byte array, in place or on a copy. The key is aligned with the
// array's own positions: byte i is XOR'd with key byte (i mod key length), whatever the range's start.
// Applying the same operation twice restores the bytes. Keeps no state.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace VovavAzurav::Utility::Encryption {

inline constexpr int QuickEncryptLength = 220; // leading bytes that the quick forms cover

// In place over `length` bytes from `startIndex`. An empty key raises VovavAzuravException
// "Code length is invalid."; a negative start or length, or a range past the end, "Start index or
// length is invalid.".
void GetSelfXorBytes(std::span<uint8_t> bytes, int startIndex, int length, std::span<const uint8_t> code);
// Absent forms: a null `bytes` does nothing; then a null key raises "Code is invalid.".
void GetSelfXorBytes(std::vector<uint8_t>* bytes, int startIndex, int length, const std::vector<uint8_t>* code);
// In place over the whole array.
void GetSelfXorBytes(std::vector<uint8_t>* bytes, const std::vector<uint8_t>* code);
void GetSelfXorBytes(std::span<uint8_t> bytes, std::span<const uint8_t> code);
// In place over the first QuickEncryptLength bytes (a shorter array raises the range error).
void GetQuickSelfXorBytes(std::vector<uint8_t>* bytes, const std::vector<uint8_t>* code);
void GetQuickSelfXorBytes(std::span<uint8_t> bytes, std::span<const uint8_t> code);

// Copying forms: a copy of the whole array with the range XOR'd; the input is unchanged. A null
// `bytes` gives an absent result (before any other check).
std::optional<std::vector<uint8_t>> GetXorBytes(const std::vector<uint8_t>* bytes, int startIndex, int length,
                                                const std::vector<uint8_t>* code);
std::vector<uint8_t> GetXorBytes(std::span<const uint8_t> bytes, int startIndex, int length,
                                 std::span<const uint8_t> code);
std::optional<std::vector<uint8_t>> GetXorBytes(const std::vector<uint8_t>* bytes, const std::vector<uint8_t>* code);
std::vector<uint8_t> GetXorBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> code);
std::optional<std::vector<uint8_t>> GetQuickXorBytes(const std::vector<uint8_t>* bytes,
                                                     const std::vector<uint8_t>* code);
std::vector<uint8_t> GetQuickXorBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> code);

} // namespace VovavAzurav::Utility::Encryption
