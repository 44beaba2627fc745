#pragma once
// The project's asset-bundle file format, shared by the reader (AssetBundle) and the writer.
// Every integer is little-endian. Offsets count from the first byte of the bundle (which may sit
// at an offset inside a larger file).
//
//   header (kHeaderSize bytes)
//     magic        4 bytes  "CLAB"
//     version      u16      kFormatVersion
//     flags        u16      0 (reserved; a reader refuses other values)
//     entryCount   u32      number of entries in the table
//     tableSize    u32      bytes of the table that follows the header
//     tableCrc     u32      CRC-32 of the table bytes
//   table (tableSize bytes)
//     bundleName   u16 length + UTF-8 bytes (may be empty)
//     entryCount x { name: u16 length + UTF-8 bytes (not empty),
//                    type: u16 length + UTF-8 bytes (a registered type name, not empty),
//                    offset u64, size u64, crc u32 (CRC-32 of the payload) }
//   payloads: from kHeaderSize + tableSize to the end, in any order, each inside the bundle

#include <cstddef>
#include <cstdint>

namespace engine::bundle_format {

inline constexpr char kMagic[4] = {'C', 'L', 'A', 'B'};
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 20;                          // magic, version, flags, count, size, crc
inline constexpr std::size_t kMaxStringLength = 0xFFFF;                 // names and type names: u16 length
inline constexpr std::size_t kMinEntrySize = 2 + 1 + 2 + 1 + 8 + 8 + 4; // the smallest possible entry record

} // namespace engine::bundle_format
