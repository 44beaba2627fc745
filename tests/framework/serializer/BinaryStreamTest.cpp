/*
 * Checks the binary writer and reader against in-memory streams: the byte layout, the way back,
 * and how truncated input and refused output raise. Values carry no type tag, so a reader must ask
 * for them in the order they were written.
 */
#include "framework/serializer/BinaryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "framework/base/VovavAzuravException.h"

namespace {

using namespace VovavAzurav;

TEST(BinaryStream, FixedWidthValuesRoundTripLittleEndian) {
    std::ostringstream out;
    BinaryWriter writer(out);
    writer.WriteInt32(0x01020304);
    writer.WriteBoolean(true);
    writer.WriteInt16(-2);
    writer.WriteUInt64(0x1122334455667788ull);
    writer.WriteSingle(1.0f);
    writer.WriteDouble(-0.5);
    writer.WriteString("héllo");
    writer.WriteString("");
    writer.Flush();
    const std::string bytes = out.str();
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x03\x02\x01", 4));

    std::istringstream in(bytes);
    BinaryReader reader(in);
    EXPECT_EQ(reader.ReadInt32(), 0x01020304);
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadInt16(), -2);
    EXPECT_EQ(reader.ReadUInt64(), 0x1122334455667788ull);
    EXPECT_EQ(reader.ReadSingle(), 1.0f);
    EXPECT_EQ(reader.ReadDouble(), -0.5);
    EXPECT_EQ(reader.ReadString(), "héllo");
    EXPECT_EQ(reader.ReadString(), "");
    // Nothing may be left over, which shows that the reads consumed exactly what was written.
    EXPECT_THROW(reader.ReadByte(), EndOfStreamException);
}

TEST(BinaryStream, ShortReadsRaiseEndOfStream) {
    struct Case {
        const char* name;
        std::string bytes;
        void (*read)(BinaryReader&);
    };
    // Explicit lengths fix the byte counts. The string body claims 5 bytes and has 3; its literal
    // is split because \x05abc would be read as one hex escape. The lone 0x80 has the continuation
    // bit set, so another length byte must follow.
    const Case cases[] = {
        {"byte", "", [](BinaryReader& r) { r.ReadByte(); }},
        {"int32", std::string("\x01\x02\x03", 3), [](BinaryReader& r) { r.ReadInt32(); }},
        {"bytes", "ab", [](BinaryReader& r) { r.ReadBytes(3); }},
        {"string body",
         std::string("\x05"
                     "abc",
                     4),
         [](BinaryReader& r) { r.ReadString(); }},
        {"string length", std::string("\x80", 1), [](BinaryReader& r) { r.ReadString(); }},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.bytes);
        BinaryReader reader(in);
        try {
            c.read(reader);
            ADD_FAILURE() << c.name << " read";
        } catch (const EndOfStreamException& e) {
            EXPECT_STREQ(e.what(), "Unable to read beyond the end of the stream.") << c.name;
        }
    }
}

TEST(BinaryStream, NegativeStringLengthIsRefused) {
    // Four groups of seven one-bits and the low four bits of 0x0F make 32 one-bits, hence -1.
    std::istringstream in(std::string("\xFF\xFF\xFF\xFF\x0F", 5)); // -1 as a 7-bit integer
    BinaryReader reader(in);
    EXPECT_THROW(reader.ReadString(), VovavAzuravException);
}

TEST(BinaryStream, RefusedWriteRaises) {
    std::ostringstream out;
    // A stream already in the bad state drops output silently, so the writer has to check it and
    // raise itself.
    out.setstate(std::ios::badbit);
    BinaryWriter writer(out);
    EXPECT_THROW(writer.WriteByte(1), StreamWriteException);
    EXPECT_THROW(writer.WriteInt32(1), StreamWriteException);
}

} // namespace
