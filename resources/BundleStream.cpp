/*
 * Plain bytes reach the reader by two routes: underflow() decodes a block into m_buffer for small
 * reads, while ReadDecoded() serves large ones and Read() in the caller's memory. Both rely on one
 * invariant: bytes between gptr() and egptr() are already decoded, and m_file stands just past
 * them. Seeks therefore correct for those bytes or drop them. The key is the same at every
 * position, so decoding needs no file offset and can start anywhere.
 */
#include "resources/BundleStream.h"

#include <algorithm>
#include <cstring>

namespace VovavAzurav {

void BundleStream::Decode(char* data, std::size_t size) {
    // Word-wide so the compiler vectorises it; the tail byte by byte.
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    // The multiplication copies the one-byte key into all eight bytes: a key of 0x02 would give
    // 0x0202020202020202. With equal bytes, the machine's byte order makes no difference.
    constexpr std::uint64_t kWordKey = 0x0101010101010101ull * KEY;
    std::size_t i = 0;
    for (; i + kWord <= size; i += kWord) {
        std::uint64_t word;
        // memcpy because `data` may have any alignment. For a size of 19 this loop handles offsets
        // 0 and 8, and the tail loop bytes 16 to 18.
        std::memcpy(&word, data + i, kWord);
        word ^= kWordKey;
        std::memcpy(data + i, &word, kWord);
    }
    for (; i < size; ++i)
        data[i] = static_cast<char>(static_cast<std::uint8_t>(data[i]) ^ KEY);
}

// The base is built before m_buf exists, so it starts with a null buffer, which sets badbit.
// rdbuf() then installs m_buf and clears the state, so failbit for a failed open must be set after
// it.
BundleStream::BundleStream(const std::filesystem::path& path, std::ios_base::openmode mode) : std::istream(nullptr) {
    rdbuf(&m_buf);
    if (!m_buf.open(path, mode)) setstate(std::ios_base::failbit);
}

// Goes to the buffer directly, so the stream's state bits and gcount() stay as they were; a short
// count is the only sign of the end. It shares its position with ordinary stream reads.
std::size_t BundleStream::Read(char* array, std::size_t offset, std::size_t count) {
    if (array == nullptr || count == 0) return 0;
    const std::streamsize got = m_buf.ReadDecoded(array + offset, static_cast<std::streamsize>(count));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool BundleStream::Buffer::open(const std::filesystem::path& path, std::ios_base::openmode mode) {
    setg(m_buffer, m_buffer, m_buffer);
    return m_file.open(path, (mode | std::ios_base::in | std::ios_base::binary) & ~std::ios_base::out) != nullptr;
}

std::streamsize BundleStream::Buffer::ReadDecoded(char* out, std::streamsize count) {
    std::streamsize done = 0;
    // Bytes already decoded in the read buffer go first.
    if (gptr() < egptr()) {
        // With 200 bytes buffered and a count of 1500, 200 are copied here and 1300 come from the
        // file. `done` cannot exceed ReadBufferSize, so the int cast is lossless.
        done = std::min<std::streamsize>(count, egptr() - gptr());
        std::memcpy(out, gptr(), static_cast<std::size_t>(done));
        gbump(static_cast<int>(done));
    }
    if (done < count && m_file.is_open()) {
        // The rest straight from the file into the caller's buffer, decoded there.
        const std::streamsize got = m_file.sgetn(out + done, count - done);
        if (got > 0) {
            // Decodes only the new bytes: a second XOR over the buffered ones would scramble them
            // again.
            Decode(out + done, static_cast<std::size_t>(got));
            done += got;
        }
    }
    return done;
}

BundleStream::Buffer::int_type BundleStream::Buffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!m_file.is_open()) return traits_type::eof();
    const std::streamsize got = m_file.sgetn(m_buffer, static_cast<std::streamsize>(ReadBufferSize));
    if (got <= 0) {
        setg(m_buffer, m_buffer, m_buffer);
        return traits_type::eof();
    }
    Decode(m_buffer, static_cast<std::size_t>(got));
    setg(m_buffer, m_buffer, m_buffer + got);
    // to_int_type keeps a 0xFF byte distinct from eof.
    return traits_type::to_int_type(*gptr());
}

std::streamsize BundleStream::Buffer::xsgetn(char* s, std::streamsize n) {
    // Small reads refill the read buffer; large ones decode in the caller's buffer.
    if (n < static_cast<std::streamsize>(ReadBufferSize)) return std::streambuf::xsgetn(s, n);
    return ReadDecoded(s, n);
}

std::streamsize BundleStream::Buffer::showmanyc() {
    const std::streamsize buffered = egptr() - gptr();
    const std::streamsize inFile = m_file.in_avail();
    return buffered + (inFile > 0 ? inFile : 0);
}

BundleStream::Buffer::pos_type BundleStream::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                             std::ios_base::openmode which) {
    if (!(which & std::ios_base::in) || !m_file.is_open()) return pos_type(off_type(-1));
    const off_type buffered = egptr() - gptr();
    if (dir == std::ios_base::cur) {
        // The file stands past what the read buffer still holds.
        if (off == 0) {
            const pos_type filePos = m_file.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
            if (filePos == pos_type(off_type(-1))) return filePos;
            return filePos - buffered;
        }
        // In that same state, a move of +10 becomes -990 from the file's position and lands on 34.
        off -= buffered;
    }
    setg(m_buffer, m_buffer, m_buffer);
    return m_file.pubseekoff(off, dir, std::ios_base::in);
}

BundleStream::Buffer::pos_type BundleStream::Buffer::seekpos(pos_type pos, std::ios_base::openmode which) {
    if (!(which & std::ios_base::in) || !m_file.is_open()) return pos_type(off_type(-1));
    // An absolute position needs no such correction, but the old bytes must go or the next read
    // would deliver them.
    setg(m_buffer, m_buffer, m_buffer);
    return m_file.pubseekpos(pos, std::ios_base::in);
}

} // namespace VovavAzurav
