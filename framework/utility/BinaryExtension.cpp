/*
 * Encodes integers in a variable number of bytes and short texts as a length byte plus XOR'd
 * bytes. The signed integer methods cast to the unsigned type of the same width and share two
 * templates with the unsigned ones. Texts pass through a per-thread scratch array, where the XOR
 * is done in place before the result is copied out or written.
 */
#include "framework/utility/BinaryExtension.h"

#include <array>
#include <cstring>
#include <span>

#include "framework/base/VovavAzuravException.h"
#include "framework/utility/UtilityConverter.h"
#include "framework/utility/UtilityEncryption.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

namespace {

constexpr uint8_t PayloadMask = 0x7F;
constexpr uint8_t MoreBytesFlag = 0x80;
constexpr int PayloadBits = 7;
constexpr int Int32ShiftLimit = 35; // five bytes
constexpr int Int64ShiftLimit = 70; // ten bytes

// One per thread: the key-XOR'd forms then stay safe from any thread.
thread_local std::array<uint8_t, BinaryExtension::CachedBytesLength> s_CachedBytes{};

// ShiftLimit is seven times the number of bytes allowed, and is tested before each read. After
// five bytes of a 32-bit value shift is 35, so a set high bit in the fifth byte throws without
// consuming a sixth.
template <class Unsigned, int ShiftLimit> Unsigned Read7Bit(BinaryReader& reader) {
    constexpr int valueBits = sizeof(Unsigned) * 8;
    Unsigned value = 0;
    int shift = 0;
    uint8_t b = 0;
    do {
        if (shift == ShiftLimit) throw VovavAzuravException("7 bit encoded int is invalid.");
        b = reader.ReadByte();
        // Shifting by the type's width or more would be undefined. The last groups land at shift
        // 28 or 63, where just four bits or one bit still fit and the rest fall off.
        if (shift < valueBits) value |= static_cast<Unsigned>(static_cast<Unsigned>(b & PayloadMask) << shift);
        shift += PayloadBits;
    } while ((b & MoreBytesFlag) != 0);
    return value;
}

// Needs an unsigned type: the right shift then brings in zeros and the loop ends. For example, 300
// gives 0xAC (low bits 0x2C plus the flag), then 300 >> 7 = 2 gives 0x02. An int32 of -1 arrives
// as 0xFFFFFFFF and becomes FF FF FF FF 0F.
template <class Unsigned> void Write7Bit(BinaryWriter& writer, Unsigned value) {
    while (value >= MoreBytesFlag) {
        writer.WriteByte(static_cast<uint8_t>((value & PayloadMask) | MoreBytesFlag));
        value >>= PayloadBits;
    }
    writer.WriteByte(static_cast<uint8_t>(value));
}

// Key checks of Utility::Encryption, then the XOR over the scratch bytes from position 0.
void XorScratch(std::size_t length, const std::vector<uint8_t>* encryptBytes) {
    // Tested here because the key is dereferenced to build the span below.
    if (encryptBytes == nullptr) throw VovavAzuravException("Code is invalid.");
    Utility::Encryption::GetSelfXorBytes(std::span<uint8_t>(s_CachedBytes), 0, static_cast<int>(length),
                                         std::span<const uint8_t>(*encryptBytes));
}

} // namespace

int32_t BinaryExtension::Read7BitEncodedInt32(BinaryReader& reader) {
    return static_cast<int32_t>(Read7Bit<uint32_t, Int32ShiftLimit>(reader));
}

uint32_t BinaryExtension::Read7BitEncodedUInt32(BinaryReader& reader) {
    return Read7Bit<uint32_t, Int32ShiftLimit>(reader);
}

int64_t BinaryExtension::Read7BitEncodedInt64(BinaryReader& reader) {
    return static_cast<int64_t>(Read7Bit<uint64_t, Int64ShiftLimit>(reader));
}

uint64_t BinaryExtension::Read7BitEncodedUInt64(BinaryReader& reader) {
    return Read7Bit<uint64_t, Int64ShiftLimit>(reader);
}

void BinaryExtension::Write7BitEncodedInt32(BinaryWriter& writer, int32_t value) {
    Write7Bit(writer, static_cast<uint32_t>(value));
}

void BinaryExtension::Write7BitEncodedUInt32(BinaryWriter& writer, uint32_t value) { Write7Bit(writer, value); }

void BinaryExtension::Write7BitEncodedInt64(BinaryWriter& writer, int64_t value) {
    Write7Bit(writer, static_cast<uint64_t>(value));
}

void BinaryExtension::Write7BitEncodedUInt64(BinaryWriter& writer, uint64_t value) { Write7Bit(writer, value); }

std::optional<std::string> BinaryExtension::ReadEncryptedString(BinaryReader& reader,
                                                                const std::vector<uint8_t>* encryptBytes) {
    // One byte gives at most 255, so the text fits the 256-byte scratch without a further check.
    const std::size_t length = reader.ReadByte();
    // Returns before the key is looked at, so a null key is accepted here. A text written as empty
    // also comes back as no text.
    if (length == 0) return std::nullopt;
    // The bytes are consumed before the key is checked, so a key error leaves the reader past the
    // text.
    reader.ReadBytes(std::span<uint8_t>(s_CachedBytes.data(), length));
    XorScratch(length, encryptBytes);
    std::string text = Utility::Converter::GetString(std::span<const uint8_t>(s_CachedBytes.data(), length));
    std::memset(s_CachedBytes.data(), 0, length);
    return text;
}

void BinaryExtension::WriteEncryptedString(BinaryWriter& writer, std::optional<std::string_view> value,
                                           const std::vector<uint8_t>* encryptBytes) {
    if (!value.has_value() || value->empty()) {
        writer.WriteByte(0);
        return;
    }
    const std::size_t length = value->size();
    // Keeps the length within one byte as well as within the scratch: 255 bytes pass, 256 do not.
    // The count is in bytes, not characters.
    if (length >= CachedBytesLength)
        throw VovavAzuravException(Utility::Text::Format("String '{0}' is too long.", *value));
    std::memcpy(s_CachedBytes.data(), value->data(), length);
    // The scratch holds the plain text at this point, so a failed key check wipes it before the
    // exception goes on. Writing starts after this block, so the writer has received nothing by
    // then.
    try {
        XorScratch(length, encryptBytes);
    } catch (...) {
        std::memset(s_CachedBytes.data(), 0, length);
        throw;
    }
    writer.WriteByte(static_cast<uint8_t>(length));
    writer.WriteBytes(std::span<const uint8_t>(s_CachedBytes.data(), length));
    std::memset(s_CachedBytes.data(), 0, length);
}

} // namespace VovavAzurav
