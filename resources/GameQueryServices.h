#pragma once
// The built-in-file query of the host and web play modes: may a package read this bundle file from the
// application's built-in folder instead of the cache or the network?

#include <string_view>

#include "packages/assetpkg/Hooks.h"

namespace VovavAzurav {

class GameQueryServices final : public assetpkg::IBuildinQueryServices {
public:
    // When set, a built-in file must also carry the checksum the package expects. Off: file names are
    // content-addressed, so a listed name can only be the expected file.
    static inline bool CompareFileCRC = false;

    // StreamingAssetsHelper::FileExists(packageName, fileName, fileCRC).
    bool Query(std::string_view packageName, std::string_view fileName, std::string_view fileCRC) override;
};

} // namespace VovavAzurav
