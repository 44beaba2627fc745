#pragma once
// A read-only, seekable stream over a file whose every byte is XORed with a key: reads deliver the
// unscrambled bytes. Large reads are decoded in place in the caller's buffer.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <span>
#include <streambuf>

namespace assetpkg::detail {

// XORs every byte of `bytes` with `key`, in place.
void XorInPlace(std::span<std::uint8_t> bytes, std::uint8_t key);
inline void XorInPlace(char* data, std::size_t size, std::uint8_t key) {
    XorInPlace(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(data), size), key);
}

class XorFileBuf final : public std::streambuf {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024; // file bytes read and decoded per refill

    XorFileBuf(int fd, std::uint8_t key);
    ~XorFileBuf() override;
    XorFileBuf(const XorFileBuf&) = delete;
    XorFileBuf& operator=(const XorFileBuf&) = delete;

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    std::streamsize showmanyc() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    std::streamsize ReadAt(char* out, std::size_t size); // reads at m_filePos, decodes, advances

    int m_fd;
    std::uint8_t m_key;
    std::uint64_t m_filePos = 0; // file offset of the byte after the get area
    char m_buffer[kBufferSize];
};

// An istream owning its XorFileBuf.
class XorFileStream final : public std::istream {
public:
    XorFileStream(int fd, std::uint8_t key) : std::istream(nullptr), m_buf(fd, key) { rdbuf(&m_buf); }

private:
    XorFileBuf m_buf;
};

} // namespace assetpkg::detail
