/*
 * Creates and appends to files, hashes and measures them, and turns byte counts, paths and raw
 * bytes into text. File access goes through POSIX descriptors held by a small owner class, so
 * early returns and exceptions still close them. The creating, appending and size functions raise
 * filesystem errors built from errno, while the MD5 path collects a message and logs it instead.
 * The functions share constants but no changing state, and the text helpers do not touch the disk.
 */
#include "framework/utility/UtilityFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include <openssl/evp.h>

#include "engine/app/Application.h"
#include "framework/log/Log.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav::Utility::File {
namespace {

namespace fs = std::filesystem;

constexpr const char* MissingFolderMessage = "文件夹不存在 Path=";
constexpr const char* Md5FailMessage = "to md5 fail,error:";
constexpr const char* Md5ErrorResult = "Error";
constexpr const char* AssetsFolder = "!assets/";
constexpr mode_t NewFileMode = 0666; // narrowed by the process umask
constexpr size_t ReadChunkSize = 64 * 1024;

// Units are powers of 1024. ExaByte is 2^60, and another factor of 1024 would no longer fit in
// int64_t.
constexpr int64_t KiloByte = 1024;
constexpr int64_t MegaByte = KiloByte * 1024;
constexpr int64_t GigaByte = MegaByte * 1024;
constexpr int64_t TeraByte = GigaByte * 1024;
constexpr int64_t PetaByte = TeraByte * 1024;
constexpr int64_t ExaByte = PetaByte * 1024;

// Closes the descriptor on every path.
class FileDescriptor {
public:
    // Takes ownership of the descriptor. A negative value from a failed open is accepted, so
    // callers test IsOpen before using it.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // Copying is barred because two owners would close the same descriptor number twice, and the
    // second close could hit a file opened in between.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes now and reports whether the close succeeded (a late write error shows here).
    bool Close() {
        const int fd = m_fd;
        // Cleared before closing so the destructor does not close it again, even when this close
        // fails. Call it only on an open descriptor.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

std::error_code LastError() { return {errno, std::generic_category()}; }

// Captures errno before anything else can change it.
[[noreturn]] void ThrowFileError(const char* what, const std::string& path) {
    const std::error_code error = LastError();
    throw fs::filesystem_error(what, path, error);
}

// Text counterpart of ThrowFileError for callers that report instead of raising. It too reads
// errno first, since building the string could change it. A missing a.txt gives a text such as
// "Could not open file 'a.txt': No such file or directory".
std::string DescribeFileError(const char* what, const std::string& path) {
    const std::error_code error = LastError();
    return std::string(what) + " '" + path + "': " + error.message();
}

// Repeats the open when a signal interrupts it, so callers see only real failures, with errno
// still set. O_CLOEXEC keeps the descriptor from leaking into programs started by exec. The mode
// matters only when flags contain O_CREAT.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// True for anything present that is not a directory, with links followed. A failed status query
// counts as not existing, so the later open reports the actual problem. A directory at the path
// also gives false, and opening it for writing then raises.
bool IsExistingFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

// Step shared by both CreateFile forms: the folder must exist or be made.
bool EnsureFolder(const fs::path& filePath, bool isCreateDir) {
    const fs::path folder = filePath.parent_path();
    if (folder.empty()) return true; // a bare file name lives in the working folder
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    if (!isCreateDir) {
        Log::Error(std::string(MissingFolderMessage) + folder.string());
        return false;
    }
    // This overload raises on failure, unlike the query above, so false from this function means
    // only that the folder was missing and creating it was not asked for.
    fs::create_directories(folder);
    return true;
}

void WriteAll(int fd, std::string_view data, const std::string& path) {
    while (!data.empty()) {
        // One write may accept fewer bytes than offered, so the loop drops what was taken and
        // continues with the rest: if 4 of 10 bytes go out, the next call offers 6. An interrupted
        // call is repeated with the same data.
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowFileError("Can not write file", path);
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
}

struct EvpContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The digest as hex text, or the failure's message.
bool ComputeMd5(const std::string& pathName, std::string& result) {
    FileDescriptor file(OpenRetrying(pathName, O_RDONLY));
    if (!file.IsOpen()) {
        result = DescribeFileError("Could not open file", pathName);
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, EvpContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        result = "MD5 digest is not available.";
        return false;
    }
    std::vector<unsigned char> chunk(ReadChunkSize);
    for (;;) {
        const ssize_t count = ::read(file.Get(), chunk.data(), chunk.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            result = DescribeFileError("Could not read file", pathName);
            return false;
        }
        // A count of 0 is the end of the file. An empty file gets here on the first read and still
        // yields a valid digest, that of zero bytes.
        if (count == 0) break;
        if (EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(count)) != 1) {
            result = "MD5 digest update failed.";
            return false;
        }
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &digestLength) != 1) {
        result = "MD5 digest final failed.";
        return false;
    }
    static constexpr char HexDigits[] = "0123456789abcdef";
    result.clear();
    for (unsigned int i = 0; i < digestLength; ++i) {
        // The high half of the byte goes first: 0x3F becomes "3f". MD5 fills 16 bytes, which makes
        // 32 digits.
        result += HexDigits[digest[i] >> 4];
        result += HexDigits[digest[i] & 0x0F];
    }
    return true;
}

// The buffer is ample: the largest finite float has 39 digits before the point, which with a sign,
// the point and two decimals makes 43 characters.
std::string FixedTwo(float value) {
    // Widening a float to double is exact, so this prints the float's own value.
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
    return text;
}

// Appends one UTF-8 sequence starting at `i` or U+FFFD for its maximal invalid prefix; returns the next index.
size_t DecodeUtf8Sequence(const uint8_t* bytes, size_t size, size_t i, std::string& out) {
    static constexpr const char* Replacement = "\xEF\xBF\xBD";
    // The lead byte sets how many continuation bytes follow and, for some leads, a tighter range
    // for the first of them. That one range check rejects overlong forms, surrogates and values
    // past the Unicode limit.
    const uint8_t lead = bytes[i];
    if (lead < 0x80) {
        out += static_cast<char>(lead);
        return i + 1;
    }
    size_t trailing = 0;
    uint8_t lower = 0x80;
    uint8_t upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
    } else if (lead == 0xE0) {
        trailing = 2;
        // A smaller second byte would spell a value that fits in two bytes, an overlong form. The
        // 0x90 bound for lead 0xF0 does the same for values that fit in three.
        lower = 0xA0;
    } else if (lead == 0xED) {
        trailing = 2;
        upper = 0x9F; // no UTF-16 surrogates
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        trailing = 2;
    } else if (lead == 0xF0) {
        trailing = 3;
        lower = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        trailing = 3;
    } else if (lead == 0xF4) {
        trailing = 3;
        upper = 0x8F; // nothing above U+10FFFF
    } else {
        // Reached by stray continuation bytes, by 0xC0 and 0xC1, which could only begin overlong
        // forms, and by 0xF5 and above. One byte is consumed, so decoding always advances.
        out += Replacement;
        return i + 1;
    }
    size_t next = i + 1;
    for (size_t k = 0; k < trailing; ++k, ++next) {
        const uint8_t low = k == 0 ? lower : 0x80;
        const uint8_t high = k == 0 ? upper : 0xBF;
        // The offending byte is not consumed, because it may start a valid character. For E2 82
        // 41, the first two bytes become one U+FFFD and 41 is then read as "A".
        if (next >= size || bytes[next] < low || bytes[next] > high) {
            out += Replacement;
            return next;
        }
    }
    out.append(reinterpret_cast<const char*>(bytes + i), next - i);
    return next;
}

} // namespace

bool CreateFile(const std::string& filePath, bool isCreateDir) {
    // An existing file is left as it is. The open below does not truncate either, so a file that
    // appears between this check and the open keeps its content.
    if (IsExistingFile(filePath)) return true;
    if (!EnsureFolder(filePath, isCreateDir)) return false;
    FileDescriptor file(OpenRetrying(filePath, O_WRONLY | O_CREAT, NewFileMode));
    if (!file.IsOpen()) ThrowFileError("Can not create file", filePath);
    if (!file.Close()) ThrowFileError("Can not create file", filePath);
    return true;
}

bool CreateFile(const std::string& filePath, std::string_view info, bool isCreateDir) {
    if (!IsExistingFile(filePath) && !EnsureFolder(filePath, isCreateDir)) return false;
    // O_APPEND makes the system place each write at the file's current end, even if another writer
    // has extended it meanwhile.
    FileDescriptor file(OpenRetrying(filePath, O_WRONLY | O_CREAT | O_APPEND, NewFileMode));
    if (!file.IsOpen()) ThrowFileError("Can not open file for appending", filePath);
    std::string line(info);
    line += '\n';
    WriteAll(file.Get(), line, filePath);
    // Closed explicitly because the destructor ignores the result, and a write error may surface
    // only at this point.
    if (!file.Close()) ThrowFileError("Can not write file", filePath);
    return true;
}

// The parts are joined as they are: a leading slash in filePath stays and produces a double slash.
std::string GetPersistentDataPlatformPath(std::string_view filePath) {
    std::string result = engine::Application::dataPath();
    result += AssetsFolder;
    result += filePath;
    return result;
}

std::optional<std::string> GetPath(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    std::string result = *path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string Md5ByPathName(const std::string& pathName) {
    std::string result;
    if (ComputeMd5(pathName, result)) return result;
    Log::Error(std::string(Md5FailMessage) + result);
    // Failure does not raise. The returned word can not be mistaken for a digest, so callers must
    // compare against it before using the result.
    return Md5ErrorResult;
}

// Each step divides by 1024, which is exact in a float; only the first conversion can round large
// counts. 1536 becomes 1.5 and prints "1.50 KB", and 5 TB prints "5120.00 GB".
std::string GetLengthString(int64_t length) {
    if (length < KiloByte) return std::to_string(length) + " Bytes";
    const float kiloBytes = static_cast<float>(length) / static_cast<float>(KiloByte);
    if (length < MegaByte) return FixedTwo(kiloBytes) + " KB";
    const float megaBytes = kiloBytes / static_cast<float>(KiloByte);
    if (length < GigaByte) return FixedTwo(megaBytes) + " MB";
    return FixedTwo(megaBytes / static_cast<float>(KiloByte)) + " GB";
}

std::string GetByteLengthString(int64_t byteLength) {
    struct Unit {
        int64_t from;
        float factor; // a power of two, exact as a float
        const char* format;
    };
    static constexpr Unit Units[] = {
        {ExaByte, 1.0f / static_cast<float>(ExaByte), "{0} EB"},
        {PetaByte, 1.0f / static_cast<float>(PetaByte), "{0} PB"},
        {TeraByte, 1.0f / static_cast<float>(TeraByte), "{0} TB"},
        {GigaByte, 1.0f / static_cast<float>(GigaByte), "{0} GB"},
        {MegaByte, 1.0f / static_cast<float>(MegaByte), "{0} MB"},
        {KiloByte, 1.0f / static_cast<float>(KiloByte), "{0} KB"},
    };
    // Units run from largest to smallest, so the first one that fits wins. 1536 fails down to the
    // KB row and, times 1/1024, gives "1.50 KB".
    for (const Unit& unit : Units) {
        if (byteLength >= unit.from) {
            return Text::Format(unit.format, FixedTwo(static_cast<float>(byteLength) * unit.factor));
        }
    }
    return Text::Format("{0} Bytes", std::to_string(byteLength));
}

std::string FormatData(int64_t data) {
    if (data < 0) return "0B";
    // Division drops the remainder and the comparisons are strict: 1025 gives "1KB", while exactly
    // 1024 stays "1024B".
    if (data > MegaByte) return std::to_string(data / MegaByte) + "MB";
    if (data > KiloByte) return std::to_string(data / KiloByte) + "KB";
    return std::to_string(data) + "B";
}

std::string BinToUtf8(const std::vector<uint8_t>& total) {
    static constexpr uint8_t ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    size_t i = 0;
    if (total.size() >= std::size(ByteOrderMark) &&
        std::equal(std::begin(ByteOrderMark), std::end(ByteOrderMark), total.begin())) {
        i = std::size(ByteOrderMark);
    }
    std::string text;
    // Only a starting size: an invalid byte grows into the three bytes of U+FFFD, so the text may
    // outgrow it.
    text.reserve(total.size() - i);
    while (i < total.size())
        i = DecodeUtf8Sequence(total.data(), total.size(), i, text);
    return text;
}

int64_t GetFileSize(const std::string& path) {
    FileDescriptor file(OpenRetrying(path, O_RDONLY));
    if (!file.IsOpen()) ThrowFileError("Can not open file", path);
    struct stat info {};
    // The size is read through the open descriptor, so it belongs to the file that was opened even
    // if the path is replaced meanwhile.
    if (::fstat(file.Get(), &info) != 0) ThrowFileError("Can not read file size", path);
    // A directory can be opened read-only without an error, so it has to be turned away
    // explicitly.
    if (S_ISDIR(info.st_mode)) {
        throw fs::filesystem_error("Can not open file", path, std::make_error_code(std::errc::is_a_directory));
    }
    return static_cast<int64_t>(info.st_size);
}

} // namespace VovavAzurav::Utility::File
