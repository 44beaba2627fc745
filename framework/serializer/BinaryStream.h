#pragma once
// Little-endian binary reader and writer over a std::istream / std::ostream that they borrow.
// A short read raises EndOfStreamException; a failed write raises StreamWriteException, so a
// caller never mistakes a truncated file for a written one.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace VovavAzurav {

// The stream ended before a read got all its bytes.
class EndOfStreamException : public std::runtime_error {
public:
    EndOfStreamException();
};

// The stream refused bytes (full disk, closed file).
class StreamWriteException : public std::runtime_error {
public:
    StreamWriteException();
};

class BinaryReader {
public:
    // Reads from `stream`, which must outlive the reader.
    explicit BinaryReader(std::istream& stream) : m_stream(stream) {}

    std::istream& BaseStream() const { return m_stream; }

    // One byte; consumes nothing more.
    uint8_t ReadByte();
    // Exactly `buffer.size()` bytes.
    void ReadBytes(std::span<uint8_t> buffer);
    // Exactly `count` bytes.
    std::vector<uint8_t> ReadBytes(std::size_t count);
    bool ReadBoolean(); // any nonzero byte is true
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    uint64_t ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    // A 7-bit-encoded byte count, then that many UTF-8 bytes (kept as they are). A negative count
    // raises VovavAzuravException "String length is invalid.".
    std::string ReadString();

private:
    template <class Bits> Bits ReadLittleEndian();
    std::istream& m_stream;
};

class BinaryWriter {
public:
    // Writes to `stream`, which must outlive the writer.
    explicit BinaryWriter(std::ostream& stream) : m_stream(stream) {}

    std::ostream& BaseStream() const { return m_stream; }

    void WriteByte(uint8_t value);
    void WriteBytes(std::span<const uint8_t> bytes);
    void WriteBoolean(bool value); // 1 or 0
    void WriteInt16(int16_t value);
    void WriteUInt16(uint16_t value);
    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt64(int64_t value);
    void WriteUInt64(uint64_t value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    // The byte count as a 7-bit-encoded integer, then the UTF-8 bytes.
    void WriteString(std::string_view value);
    // Pushes buffered bytes to their destination; raises StreamWriteException when that fails.
    void Flush();

private:
    template <class Bits> void WriteLittleEndian(Bits bits);
    void Check();
    std::ostream& m_stream;
};

} // namespace VovavAzurav
