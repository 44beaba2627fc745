/*
 * Turns platform values, byte counts and digests into text, and backs the settings loader and the
 * error dialog. The ComputeHash overloads for a span and a stream both run through Md5 and end in
 * ToHash; the one for a file name opens the file and hands it to the stream overload.
 * ReadSettingsText and SetAsideBadSettings serve the settings template in the header: what the
 * first throws is caught there and passed to the second. No state is kept between calls.
 */
#include "startup/update/BundleUtility.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <openssl/evp.h>

#include "engine/app/Application.h"
#include "engine/console/Debug.h"
#include "startup/update/MessageBox.h"
#include "framework/utility/UtilityText.h"

namespace {

constexpr const char* kBytesFormat = "{0:##.##} {1}";
constexpr const char* kZeroBytes = "0 B";

struct EvpContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// An MD5 digest fed piece by piece; throws when the digest is unavailable.
class Md5 {
public:
    Md5() : m_context(EVP_MD_CTX_new()) {
        if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_md5(), nullptr) != 1) {
            throw std::runtime_error("MD5 digest is not available.");
        }
    }
    void Update(const void* data, std::size_t size) {
        // An empty span may carry a null pointer, so nothing is passed on when the size is 0; the
        // digest is then that of the empty input.
        if (size != 0 && EVP_DigestUpdate(m_context.get(), data, size) != 1) {
            throw std::runtime_error("MD5 digest update failed.");
        }
    }
    // Ends the digest: OpenSSL allows no further update on this context afterwards. The buffer
    // fits the largest digest, and only the `length` bytes written (16 for MD5) become text, which
    // gives 32 characters.
    std::string FinalHex() {
        std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(m_context.get(), digest.data(), &length) != 1) {
            throw std::runtime_error("MD5 digest final failed.");
        }
        return BundleUtility::ToHash(std::span<const std::uint8_t>(digest.data(), length));
    }

private:
    std::unique_ptr<EVP_MD_CTX, EvpContextDeleter> m_context;
};

} // namespace

std::string BundleUtility::GetPlatformName() {
    switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
        return "Android";
    case engine::RuntimePlatform::IPhonePlayer:
        return "iOS";
    case engine::RuntimePlatform::WebGLPlayer:
        return "WebGL";
    default:
        // The engine has no Windows player platform, so "Windows" cannot come up yet.
        return nonsupport;
    }
}

std::string BundleUtility::FormatBytes(long bytes) {
    if (bytes <= 0) return kZeroBytes;
    const auto count = static_cast<double>(bytes);
    // The units run from largest to smallest, so the first one not above the count wins: 1048575
    // is still below 1048576 and is shown in KB, while 1048576 becomes 1 MB.
    for (std::size_t i = 0; i < byteUnits.size(); ++i) {
        if (byteUnits[i] <= count) {
            return VovavAzurav::Utility::Text::Format(kBytesFormat, count / byteUnits[i], byteUnitsNames[i]);
        }
    }
    return kZeroBytes; // unreachable: every positive count reaches the unit of one byte
}

std::string BundleUtility::ToHash(std::span<const std::uint8_t> bytes) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // The high half of the byte comes first: 0xAF gives index 10, 'a', then index 15, 'f'.
        text += kHexDigits[b >> 4];
        text += kHexDigits[b & 0x0F];
    }
    return text;
}

std::string BundleUtility::ComputeHash(std::span<const std::uint8_t> bytes) {
    Md5 md5;
    md5.Update(bytes.data(), bytes.size());
    return md5.FinalHex();
}

std::string BundleUtility::ComputeHash(const std::string& filename) {
    std::error_code error;
    // The error_code form reports a failed lookup as false instead of throwing, so a missing file,
    // a directory and an inaccessible path all give the empty text.
    if (!std::filesystem::is_regular_file(filename, error)) return "";
    std::ifstream file(filename, std::ios::binary);
    if (!file) return "";
    std::string hash = ComputeHash(static_cast<std::istream&>(file));
    // A read error part-way would hash a prefix; that is no hash of the file.
    return file.bad() ? "" : hash;
}

std::string BundleUtility::ComputeHash(std::istream& stream) {
    Md5 md5;
    std::vector<char> block(kHashBlockSize);
    while (stream) {
        stream.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = stream.gcount();
        // The last read usually comes up short and puts the stream in a failed state, yet its
        // bytes still count, so they are hashed before the loop tests the stream again. 70000
        // bytes arrive as 32768, 32768 and 4464; a length that is an exact multiple of the block
        // ends here with 0.
        if (got <= 0) break;
        md5.Update(block.data(), static_cast<std::size_t>(got));
    }
    return md5.FinalHex();
}

void BundleUtility::CreateDirectoryIfNecessary(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    // Only '/' separates here: "a/b/c.txt" leads to "a/b", while "c.txt" and "/c.txt" have no
    // directory to create.
    if (slash == std::string::npos || slash == 0) return;
    const std::filesystem::path directory(path.substr(0, slash));
    if (std::filesystem::exists(directory)) return;
    std::filesystem::create_directories(directory);
}

std::optional<std::string> BundleUtility::ReadSettingsText(const std::string& filename) {
    // A missing file is no failure: the loader returns defaults without logging or renaming. An
    // empty file does yield a text, which the JSON parser then rejects, so it is set aside.
    if (!std::filesystem::exists(filename)) return std::nullopt;
    std::ifstream file(filename, std::ios::binary);
    if (!file) throw std::runtime_error("Can not open the settings file '" + filename + "'");
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) throw std::runtime_error("Can not read the settings file '" + filename + "'");
    return text.str();
}

void BundleUtility::SetAsideBadSettings(const std::string& filename, const std::exception& error) {
    const std::string aside = filename + kBadSettingsSuffix;
    // The loader calls this from its catch block; with an error_code a failed rename is logged
    // rather than thrown out of the loader.
    std::error_code renameError;
    std::filesystem::rename(filename, aside, renameError);
    if (renameError) {
        engine::Debug::LogError("Can not load the settings file '" + filename + "': " + error.what() +
                                "; the file is left as it is (" + renameError.message() + ")");
        return;
    }
    engine::Debug::LogError("Can not load the settings file '" + filename + "': " + error.what() + "; kept as '" +
                            aside + "', defaults used");
}

void BundleUtility::HandleError(const std::string& content, const std::string& okText, const std::string& noText,
                                std::function<void()> ok, std::function<void()> no) {
    MessageBox::Show(
        "", content,
        [ok = std::move(ok), no = std::move(no)](bool isOk) {
            // The dialog reports one flag, and it selects which of the two captured callbacks
            // runs; an empty one just lets the dialog close.
            const std::function<void()>& answer = isOk ? ok : no;
            if (answer) answer();
        },
        okText, noText);
}
