/*
 * Serves decoded bytes from a descriptor whose file is XORed with a one-byte key. Small reads are
 * copied out of a 64 KiB get area that underflow refills, while large ones go directly to the
 * caller's memory. Both paths end in ReadAt, which moves m_filePos past the bytes it fetched, so
 * the stream's logical position is m_filePos minus whatever is still unread in the get area.
 */
#include "packages/assetpkg/detail/XorFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace assetpkg::detail {

void XorInPlace(std::span<std::uint8_t> bytes, std::uint8_t key) {
    // 64 bytes a step in four 16-byte vectors (plain SSE2 on x86-64, NEON on ARM); memcpy keeps it free of
    // alignment and aliasing rules and compiles to vector loads and stores.
    using Vec = std::uint8_t __attribute__((vector_size(16)));
    constexpr std::size_t kStep = 4 * sizeof(Vec);
    Vec wide;
    for (std::size_t i = 0; i < sizeof(Vec); ++i)
        wide[i] = key;
    std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    while (n >= kStep) {
        Vec v[4];
        std::memcpy(v, p, kStep);
        v[0] ^= wide;
        v[1] ^= wide;
        v[2] ^= wide;
        v[3] ^= wide;
        std::memcpy(p, v, kStep);
        p += kStep;
        n -= kStep;
    }
    // The tail shorter than one step: of 150 bytes, two steps cover 128 and this loop handles the
    // last 22.
    for (std::size_t i = 0; i < n; ++i)
        p[i] ^= key;
}

// Three equal pointers mean an empty get area, so the first read goes to underflow. The buffer
// owns fd from here and closes it on destruction.
XorFileBuf::XorFileBuf(int fd, std::uint8_t key) : m_fd(fd), m_key(key) { setg(m_buffer, m_buffer, m_buffer); }

XorFileBuf::~XorFileBuf() {
    if (m_fd >= 0) ::close(m_fd);
}

std::streamsize XorFileBuf::ReadAt(char* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // pread takes its offset from m_filePos; the descriptor's own position is neither used nor
        // moved.
        const ssize_t n = ::pread(m_fd, out + done, size - done, static_cast<off_t>(m_filePos));
        if (n < 0 && errno == EINTR) continue;
        // End of file and a read error both stop here; the caller sees just a short count.
        if (n <= 0) break;
        XorInPlace(out + done, static_cast<std::size_t>(n), m_key);
        done += static_cast<std::size_t>(n);
        m_filePos += static_cast<std::uint64_t>(n);
    }
    return static_cast<std::streamsize>(done);
}

XorFileBuf::int_type XorFileBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::streamsize n = ReadAt(m_buffer, kBufferSize);
    setg(m_buffer, m_buffer, m_buffer + n);
    return n > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

std::streamsize XorFileBuf::xsgetn(char* s, std::streamsize n) {
    std::streamsize done = 0;
    const std::streamsize buffered = std::min<std::streamsize>(n, egptr() - gptr());
    if (buffered > 0) {
        std::memcpy(s, gptr(), static_cast<std::size_t>(buffered));
        gbump(static_cast<int>(buffered));
        done = buffered;
    }
    // More bytes still wanted means the get area is drained, so m_filePos is exactly where the
    // caller's next byte lies.
    if (n - done >= static_cast<std::streamsize>(kBufferSize)) {
        // Straight into the caller's buffer, decoded there: no second copy.
        done += ReadAt(s + done, static_cast<std::size_t>(n - done));
        return done;
    }
    while (done < n) {
        // underflow refills without consuming, so the copy below starts at the first new byte.
        if (underflow() == traits_type::eof()) break;
        const std::streamsize take = std::min<std::streamsize>(n - done, egptr() - gptr());
        std::memcpy(s + done, gptr(), static_cast<std::size_t>(take));
        gbump(static_cast<int>(take));
        done += take;
    }
    return done;
}

// in_avail asks this when the get area is empty, so counting from m_filePos misses nothing.
std::streamsize XorFileBuf::showmanyc() {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return -1;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    return size > m_filePos ? static_cast<std::streamsize>(size - m_filePos) : 0;
}

XorFileBuf::pos_type XorFileBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    // With m_filePos at 65536 and 65000 bytes unread, the reader stands at 536.
    const auto current = static_cast<off_type>(m_filePos) - static_cast<off_type>(egptr() - gptr());
    off_type base = 0;
    if (dir == std::ios_base::cur) {
        base = current;
    } else if (dir == std::ios_base::end) {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0) return pos_type(off_type(-1));
        base = static_cast<off_type>(st.st_size);
    }
    const off_type target = base + off;
    if (target < 0) return pos_type(off_type(-1));
    // A seek that stays inside the decoded buffer keeps it.
    const off_type bufferStart = static_cast<off_type>(m_filePos) - static_cast<off_type>(egptr() - eback());
    if (target >= bufferStart && target <= static_cast<off_type>(m_filePos)) {
        setg(eback(), eback() + (target - bufferStart), egptr());
        return pos_type(target);
    }
    // Nothing is read yet. A target past the end is accepted and shows as end of file on the next
    // read.
    m_filePos = static_cast<std::uint64_t>(target);
    setg(m_buffer, m_buffer, m_buffer);
    return pos_type(target);
}

XorFileBuf::pos_type XorFileBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

} // namespace assetpkg::detail
