#pragma once
// The table of the application's built-in bundle files, read once from the built-in resource
// "BuildinFileManifest" (assetpkg::BuildinFileManifest) on the first query and kept for the process.

#include <string>
#include <string_view>
#include <unordered_map>

#include "packages/assetpkg/BuildinFileManifest.h"

namespace VovavAzurav {

class StreamingAssetsHelper {
public:
    static constexpr std::size_t InitialPackageCapacity = 10;
    static constexpr std::size_t InitialFileCapacity = 1000;

    struct PackageQuery {
        PackageQuery() { Elements.reserve(InitialFileCapacity); }
        // File name -> its element; the first listing of a name stands.
        std::unordered_map<std::string, assetpkg::BuildinFileManifest::Element> Elements;
    };

    // True when the package ships the file; with GameQueryServices::CompareFileCRC also only when its listed
    // checksum equals `fileCRC32` (ordinal). The first call reads the manifest; a missing one makes every
    // answer false, and it is not looked for again.
    static bool FileExists(std::string_view packageName, std::string_view fileName, std::string_view fileCRC32);
    // Reads the manifest into the table (once: later calls do nothing).
    static void Init();
    // Forgets the table, so that the next query reads the manifest again (tests).
    static void Reset();

private:
    static inline bool _isInit = false;
    static std::unordered_map<std::string, PackageQuery>& Packages();
};

} // namespace VovavAzurav
