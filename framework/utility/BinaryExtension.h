#pragma once
// Operations on BinaryReader / BinaryWriter: 7-bit variable-length integers (seven payload bits a
// byte, least significant group first, high bit set while another byte follows) and short texts
// stored as a length byte and key-XOR'd UTF-8 bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/serializer/BinaryStream.h"

namespace VovavAzurav {

class BinaryExtension {
public:
    static constexpr std::size_t CachedBytesLength = 256; // scratch of the key-XOR'd texts; longest text + 1

    // Reads stop after at most 5 (32-bit) or 10 (64-bit) bytes; a last byte with its high bit set
    // raises VovavAzuravException "7 bit encoded int is invalid.". Bits beyond the value's width are
    // dropped, so an overlong fifth byte can give a negative Int32: callers that need a count check
    // it. A short stream raises EndOfStreamException; nothing past the integer is consumed.
    static int32_t Read7BitEncodedInt32(BinaryReader& reader);
    static uint32_t Read7BitEncodedUInt32(BinaryReader& reader);
    static int64_t Read7BitEncodedInt64(BinaryReader& reader);
    static uint64_t Read7BitEncodedUInt64(BinaryReader& reader);
    // A negative value takes 5 (32-bit) or 10 (64-bit) bytes.
    static void Write7BitEncodedInt32(BinaryWriter& writer, int32_t value);
    static void Write7BitEncodedUInt32(BinaryWriter& writer, uint32_t value);
    static void Write7BitEncodedInt64(BinaryWriter& writer, int64_t value);
    static void Write7BitEncodedUInt64(BinaryWriter& writer, uint64_t value);

    // A length byte N, then N UTF-8 bytes XOR'd with the key from position 0. Returns no text for
    // N = 0. A null key raises VovavAzuravException "Code is invalid.", an empty one "Code length is
    // invalid." (only when there are bytes to decode).
    static std::optional<std::string> ReadEncryptedString(BinaryReader& reader,
                                                          const std::vector<uint8_t>* encryptBytes);
    static std::optional<std::string> ReadEncryptedString(BinaryReader& reader,
                                                          const std::vector<uint8_t>& encryptBytes) {
        return ReadEncryptedString(reader, &encryptBytes);
    }
    // An absent or empty text is the single byte 0. A text of CachedBytesLength or more UTF-8 bytes
    // raises VovavAzuravException "String '{0}' is too long." (with the text) and writes nothing; the
    // key checks are as for reading.
    static void WriteEncryptedString(BinaryWriter& writer, std::optional<std::string_view> value,
                                     const std::vector<uint8_t>* encryptBytes);
    static void WriteEncryptedString(BinaryWriter& writer, std::optional<std::string_view> value,
                                     const std::vector<uint8_t>& encryptBytes) {
        WriteEncryptedString(writer, value, &encryptBytes);
    }
};

} // namespace VovavAzurav
