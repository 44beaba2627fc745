#pragma once
// A read-only file stream over a bundle file whose every byte was XORed with KEY by the bundle build: what
// it delivers are the bundle's plain bytes. Reads decode in place in the reader's buffer (no extra copy);
// small reads go through a read buffer of ReadBufferSize bytes. Seekable, so the engine reads payloads on
// demand. The key is scrambling only: integrity and authenticity come from the signed manifest's digests.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <streambuf>

#include "packages/assetpkg/BuildConfig.h"

namespace VovavAzurav {

class BundleStream : public std::istream {
public:
    // The build's one-byte key, shared with the bundle build (setting CLIENT_BUNDLE_XOR_KEY).
    static constexpr std::uint8_t KEY = assetpkg::build_config::kBundleXorKey;
    static constexpr std::size_t ReadBufferSize = 1024; // bytes

    // Opens the file for reading (binary is always added); check is_open().
    explicit BundleStream(const std::filesystem::path& path, std::ios_base::openmode mode = std::ios_base::in);
    BundleStream(const BundleStream&) = delete;
    BundleStream& operator=(const BundleStream&) = delete;

    bool is_open() const { return m_buf.is_open(); }
    // Reads up to `count` bytes of the file into array[offset...] and decodes exactly the bytes delivered;
    // returns how many (fewer at the end of the file, 0 there).
    std::size_t Read(char* array, std::size_t offset, std::size_t count);

    // XORs every byte with KEY, in place.
    static void Decode(char* data, std::size_t size);

private:
    class Buffer final : public std::streambuf {
    public:
        bool open(const std::filesystem::path& path, std::ios_base::openmode mode);
        bool is_open() const { return m_file.is_open(); }
        // Plain file read of up to `count` bytes, then decoded; the read buffer's bytes come first.
        std::streamsize ReadDecoded(char* out, std::streamsize count);

    protected:
        int_type underflow() override;
        std::streamsize xsgetn(char* s, std::streamsize n) override;
        std::streamsize showmanyc() override;
        pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

    private:
        std::filebuf m_file;
        char m_buffer[ReadBufferSize];
    };

    Buffer m_buf;
};

} // namespace VovavAzurav
