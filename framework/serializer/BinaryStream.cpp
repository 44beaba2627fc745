/*
 * Reads and writes fixed-width numbers, raw bytes and length-prefixed strings over a borrowed
 * stream. Numbers are assembled by shifting, lowest byte first, so the host's byte order does not
 * matter; signed and floating values travel as unsigned integers of the same width. Reads end in
 * ReadByte or ReadBytes, which raise on a short stream, and writes end in Check, which raises on a
 * failed one.
 */
#include "framework/serializer/BinaryStream.h"

#include <bit>
#include <limits>

#include "framework/base/VovavAzuravException.h"
#include "framework/utility/BinaryExtension.h"

namespace VovavAzurav {

namespace {
constexpr int BitsPerByte = 8;
}

EndOfStreamException::EndOfStreamException() : std::runtime_error("Unable to read beyond the end of the stream.") {}

StreamWriteException::StreamWriteException() : std::runtime_error("Unable to write to the stream.") {}

uint8_t BinaryReader::ReadByte() {
    // get() returns a wider integer than a char, so a real byte 0xFF arrives as 255 and stays
    // distinct from the end marker.
    const auto c = m_stream.get();
    if (c == std::istream::traits_type::eof()) throw EndOfStreamException();
    return static_cast<uint8_t>(c);
}

void BinaryReader::ReadBytes(std::span<uint8_t> buffer) {
    // An empty read succeeds even at the end of the stream and leaves the stream state alone.
    if (buffer.empty()) return;
    m_stream.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    // On a short read the bytes that did arrive are already consumed and stored in the buffer when
    // this raises.
    if (static_cast<std::size_t>(m_stream.gcount()) != buffer.size()) throw EndOfStreamException();
}

std::vector<uint8_t> BinaryReader::ReadBytes(std::size_t count) {
    std::vector<uint8_t> bytes(count);
    ReadBytes(std::span<uint8_t>(bytes));
    return bytes;
}

// Byte i lands at bit 8 * i: the bytes 34 12 (hex) give 0x1234. Each byte is widened to Bits
// before the shift, because a plain int can not be shifted by the 32 to 56 bits that the upper
// half of a 64-bit value needs.
template <class Bits> Bits BinaryReader::ReadLittleEndian() {
    uint8_t bytes[sizeof(Bits)];
    ReadBytes(std::span<uint8_t>(bytes));
    Bits bits = 0;
    for (std::size_t i = 0; i < sizeof(Bits); ++i)
        bits |= static_cast<Bits>(static_cast<Bits>(bytes[i]) << (i * BitsPerByte));
    return bits;
}

bool BinaryReader::ReadBoolean() { return ReadByte() != 0; }
int16_t BinaryReader::ReadInt16() { return static_cast<int16_t>(ReadLittleEndian<uint16_t>()); }
uint16_t BinaryReader::ReadUInt16() { return ReadLittleEndian<uint16_t>(); }
int32_t BinaryReader::ReadInt32() { return static_cast<int32_t>(ReadLittleEndian<uint32_t>()); }
uint32_t BinaryReader::ReadUInt32() { return ReadLittleEndian<uint32_t>(); }
int64_t BinaryReader::ReadInt64() { return static_cast<int64_t>(ReadLittleEndian<uint64_t>()); }
uint64_t BinaryReader::ReadUInt64() { return ReadLittleEndian<uint64_t>(); }
// bit_cast keeps the exact bit pattern, so NaN payloads and negative zero are not converted away.
float BinaryReader::ReadSingle() { return std::bit_cast<float>(ReadLittleEndian<uint32_t>()); }
double BinaryReader::ReadDouble() { return std::bit_cast<double>(ReadLittleEndian<uint64_t>()); }

std::string BinaryReader::ReadString() {
    const int32_t length = BinaryExtension::Read7BitEncodedInt32(*this);
    // Must come before the cast to size_t, which would turn a negative length into an enormous
    // one.
    if (length < 0) throw VovavAzuravException("String length is invalid.");
    std::string text(static_cast<std::size_t>(length), '\0');
    ReadBytes(std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), text.size()));
    return text;
}

void BinaryWriter::Check() {
    // The fail state of a stream stays set until cleared, so a write also raises when an earlier
    // one had failed.
    if (m_stream.fail()) throw StreamWriteException();
}

void BinaryWriter::WriteByte(uint8_t value) {
    m_stream.put(static_cast<char>(value));
    Check();
}

void BinaryWriter::WriteBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    m_stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Check();
}

template <class Bits> void BinaryWriter::WriteLittleEndian(Bits bits) {
    uint8_t bytes[sizeof(Bits)];
    // The mirror of ReadLittleEndian: 0x1234 is stored as 34 12 (hex), the cast keeping the low
    // eight bits of each shift.
    for (std::size_t i = 0; i < sizeof(Bits); ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (i * BitsPerByte));
    WriteBytes(std::span<const uint8_t>(bytes));
}

void BinaryWriter::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
void BinaryWriter::WriteInt16(int16_t value) { WriteLittleEndian(static_cast<uint16_t>(value)); }
void BinaryWriter::WriteUInt16(uint16_t value) { WriteLittleEndian(value); }
void BinaryWriter::WriteInt32(int32_t value) { WriteLittleEndian(static_cast<uint32_t>(value)); }
void BinaryWriter::WriteUInt32(uint32_t value) { WriteLittleEndian(value); }
void BinaryWriter::WriteInt64(int64_t value) { WriteLittleEndian(static_cast<uint64_t>(value)); }
void BinaryWriter::WriteUInt64(uint64_t value) { WriteLittleEndian(value); }
void BinaryWriter::WriteSingle(float value) { WriteLittleEndian(std::bit_cast<uint32_t>(value)); }
void BinaryWriter::WriteDouble(double value) { WriteLittleEndian(std::bit_cast<uint64_t>(value)); }

void BinaryWriter::WriteString(std::string_view value) {
    // The prefix is a signed 32-bit count, so a longer text is refused before any byte goes out.
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw VovavAzuravException("String length is invalid.");
    BinaryExtension::Write7BitEncodedInt32(*this, static_cast<int32_t>(value.size()));
    WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(value.data()), value.size()));
}

void BinaryWriter::Flush() {
    m_stream.flush();
    // A buffered stream may accept bytes and fail only when they are pushed out, so the state is
    // checked again here.
    Check();
}

} // namespace VovavAzurav
