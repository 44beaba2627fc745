/*
 * Opens XOR-scrambled bundle files as decoding streams for the engine to load from, and builds
 * remote file URLs from a main and a fallback root. A file that cannot be opened gives a null
 * stream, which ends the load with a null bundle before the engine is called.
 */
#include "packages/assetpkg/Hooks.h"

#include <fcntl.h>

#include "engine/bundle/AssetBundle.h"
#include "packages/assetpkg/detail/XorFileStream.h"

namespace assetpkg {

void XorBytesInPlace(char* data, std::size_t size, std::uint8_t key) { detail::XorInPlace(data, size, key); }

XorBundleReadService::XorBundleReadService(std::uint8_t key) : m_key(key) {}

engine::AssetBundle* XorBundleReadService::LoadAssetBundle(const BundleFileInfo& info) {
    auto stream = OpenStream(info.LoadPath, m_key);
    if (!stream) return nullptr;
    return engine::AssetBundle::LoadFromStream(std::move(stream), info.ContentCrc);
}

std::unique_ptr<std::istream> XorBundleReadService::OpenStream(const std::filesystem::path& path, std::uint8_t key) {
    // O_CLOEXEC keeps the descriptor from leaking into a program started by exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<detail::XorFileStream>(fd, key);
}

namespace {
std::string JoinUrl(const std::string& root, std::string_view fileName) {
    if (root.empty()) return {};
    std::string url = root;
    // Trailing slashes go first, so root "r//" and file "a.json" give "r/a.json", not
    // "r///a.json".
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url + "/" + std::string(fileName);
}
} // namespace

RootRemoteServices::RootRemoteServices(std::string mainRoot, std::string fallbackRoot)
    : m_main(std::move(mainRoot)), m_fallback(std::move(fallbackRoot)) {}

std::string RootRemoteServices::GetRemoteMainURL(std::string_view fileName) { return JoinUrl(m_main, fileName); }
std::string RootRemoteServices::GetRemoteFallbackURL(std::string_view fileName) {
    return JoinUrl(m_fallback, fileName);
}

} // namespace assetpkg
